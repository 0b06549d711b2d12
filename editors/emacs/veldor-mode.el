;;; veldor-mode.el --- Major mode for VELDOR adventure scripts  -*- lexical-binding: t -*-

;; Copyright (C) The VELDOR maintainers. Published under the MIT licence.
;; Keywords: languages
;; URL: shipped with VELDOR, in editors/emacs

;;; Commentary:

;; Highlighting for the adventure scripts that veldor compiles: statements,
;; conditions, variables, MEM[n], labels, texts and remarks, in any letter
;; case, from word lists that are written from the compiler's own tables.
;; A file named *.veldor, or a script of any name whose first line is a
;; remark such as "; vim: ft=veldor" (as `veldor-tool new' writes), opens
;; in this mode.  With eglot, the language server `veldor-tool lsp' gives
;; the compiler's errors as you type, hover, completion and formatting:
;;
;;   (require 'veldor-mode)
;;   (add-hook 'veldor-mode-hook #'eglot-ensure)
;;
;; Line ends stay as the file has them: a script's CR LF is what the
;; compiler reads, so a new script gets CR LF too, and no line end is added
;; at the end of a file.

;;; Code:

;; BEGIN GENERATED words (from the compiler's tables; build the regenerate target)
(defconst veldor-mode-statements
  '("EOF" "PLAY" "PRINT" "SETPOSITION" "WAIT" "RETURN" "SETVAR" "ADDVAR"
    "PRINTVAR" "MOVEVAR" "RESET" "VIEW" "RETURN2" "NOMENU" "MENU" "GOTO"
    "ONCRASH" "GOSUB" "ONSTALL" "IF" "ELSE" "ENDIF")
  "The statement keywords, ELSE and ENDIF.")
(defconst veldor-mode-jump-statements
  '("GOTO" "ONCRASH" "GOSUB" "ONSTALL")
  "The statements followed by a label.")
(defconst veldor-mode-conditions
  '("KEY" "BUBBLE" "ALTITUDE" "DME" "COM" "NAV1" "NAV2" "PITCH" "BANK"
    "HEADING" "AIRSPEED" "GROUNDSPEED" "FLAPS" "POWER" "GEARUP" "GEARDOWN"
    "JETENGINE" "PROPENGINE" "VARTEST" "VARMASK" "RADIAL" "GSLOPE" "COURSE"
    "CYLINDER" "XPNDR" "ADF" "ALTAGL")
  "The conditions that an IF tests.")
(defconst veldor-mode-variables
  '("REMAINDER" "RESULT" "A" "B" "C" "D" "E" "F" "G" "H" "I" "J" "K" "L" "M"
    "N" "O" "P" "Q" "R" "S" "T" "U" "V" "W" "X" "Y" "Z" "TOD" "ALTMSL" "HOUR"
    "MINUTE" "MENU_LEVEL" "FULLTOWER" "TITLES" "SHADFLG" "SYSMODE" "SNDFLG"
    "SOUND2" "PAUFLG" "AUTO_COORD" "SMOKE_ENABLE" "ATC_COM" "SMOKE_NOW"
    "SMOKE_PLANE_PTR" "SEASON_CYCL" "CFPD" "EFIS_ACTIVE_CYCL" "EFIS_TYPE_CYCL"
    "RANDOM" "SCENERY_CYCL" "CMFREQ" "HEDERR" "BAROM" "TRANS_IDENT_FLG"
    "NVFREQ" "NAV1_VORRAD" "PVFREQ" "AERFLG" "HEDLSB" "BPUPDT" "SOUND_RPM"
    "EMRGCY" "GROUND" "STLWRN" "SPDWRN" "PLANE_HEIGHT" "GNDBIAS" "VEL" "VELY"
    "VEL_X" "VEL_Y" "VEL_Z" "VEL_P" "VEL_B" "VEL_H" "MAGCOM" "OBI" "OLDRPM"
    "PBI" "TOD_MASTER" "GEN_MODEL" "FLAPS" "GEAR" "LIGHTS" "MAGNO" "CARBH"
    "STROBES" "STROBE_FLASH" "PAN_ACTIVE" "PAN_GEN" "LEAR_AIRSPEED"
    "ENGINE_TYPE" "RETRACTABLE" "ADF_FLAG" "AIL_RUD_LOCK" "CNTR_AIL_5KEY"
    "CNTR_RUD_5KEY" "CNTR_ELV_5KEY" "YOKE_IND_Y" "YOKE_IND_X" "RUDPED_IND"
    "THROTL_IND" "ELVTRM_IND" "BRAKE_IND" "ELEV_POS" "AILER_POS" "RUDDER_POS"
    "FUELLF" "FUELRT" "OILTMP" "OILPRS" "DMEFRC" "DMEMIL" "DMEDIST" "DMESPEED"
    "DMEBLK" "DMESOURCE" "DME_UPDATE" "ILS_DMEDIST" "VORNEW" "PORNEW" "GSNEW"
    "IOMACT" "TFFLAG" "PFFLAG" "OMIOLD" "NFVOR" "EFVOR" "DATE_YEAR"
    "DATE_MONTH_DAY" "TIME_HOURS_MIN" "TIME_SECONDS" "CLOUD_DEV_FRACT"
    "CLOUD2TOP" "CLOUD2BOT" "CLOUD2COVER" "CLOUD2DEV" "CLOUD1TOP" "CLOUD1BOT"
    "CLOUD1COVER" "CLOUD1DEV" "CLOUD3TOP" "CLOUD3BOT" "CLOUD3COVER"
    "CLOUD3SPD" "CLOUD3DIR" "W9VEL" "W9TURB" "W9DIR" "W6VEL" "W6TURB" "W6DIR"
    "W3VEL" "W3TURB" "W3DIR" "W0VEL" "W0TURB" "W0DIR" "W9TOP" "W9BOT" "W6TOP"
    "W6BOT" "W3TOP" "W3BOT" "W0DEPTH" "TMPVAR" "IN_THE_CLOUDS" "PAUSE" "MOUSE"
    "MOUSE_MODE" "MOUSE_BUTTON" "CURS_X" "CURS_Y" "MOUSE_BRAKE" "AUTOP_MASTER"
    "WING_LEVELER" "NAV1_LOCK" "HEADING_LOCK" "HEAD_LOCK_VAR" "ALTIT_LOCK"
    "ALTIT_LOCK_VAR" "WIND_UP_VEL" "WEATHER_TURB" "WEATHER_CLOUDS"
    "WEATHER_FRONTS" "WEATHER_WINDS" "WEATHER_TURBULENCE" "MIXTURE_POS"
    "FUEL_FLOW" "DISPLACE" "PROP_LENG" "OILAMT" "NRPM" "BHP" "THP"
    "GEAR_SMOKE" "SMOKE_CNTR" "CRASH_PROTECTOR")
  "The simulator variables.")
;; END GENERATED words

(defconst veldor-mode-font-lock-keywords
  `((,(regexp-opt veldor-mode-statements 'words) . font-lock-keyword-face)
    (,(regexp-opt veldor-mode-conditions 'words) . font-lock-builtin-face)
    (,(concat (regexp-opt veldor-mode-jump-statements 'words) "[ \t]+\\(\\w+\\)")
     2 font-lock-constant-face)
    ;; A label's definition: a word ending in a colon, not the := of an assignment.
    ("\\<\\(\\w+\\):\\(?:[^=]\\|$\\)" 1 font-lock-function-name-face)
    ("\\<MEM\\[[^]\n]*\\]" . font-lock-variable-name-face)
    (,(regexp-opt veldor-mode-variables 'words) . font-lock-variable-name-face)
    ("\\<[-+]?\\$?[0-9][0-9.A-Fa-f]*\\>" . font-lock-constant-face))
  "What the mode highlights, words in any letter case.")

(defvar veldor-mode-syntax-table
  (let ((table (make-syntax-table)))
    (modify-syntax-entry ?\; "<" table)
    (modify-syntax-entry ?\n ">" table)
    (modify-syntax-entry ?\" "\"" table)
    (modify-syntax-entry ?_ "w" table)
    ;; No escapes in a text: a backslash is a character like any other.
    (modify-syntax-entry ?\\ "." table)
    (modify-syntax-entry ?\' "." table)
    table)
  "Remarks from a semicolon to the end of the line, texts in double quotes.")

;;;###autoload
(define-derived-mode veldor-mode prog-mode "VELDOR"
  "Major mode for VELDOR adventure scripts."
  (setq-local comment-start "; ")
  (setq-local comment-end "")
  (setq-local comment-start-skip ";+[ \t]*")
  (setq-local indent-tabs-mode nil)
  (setq-local font-lock-defaults '(veldor-mode-font-lock-keywords nil t))
  ;; A line end added or changed would change what the script compiles to.
  (setq-local require-final-newline nil)
  (when (and buffer-file-name (not (file-exists-p buffer-file-name)))
    (setq buffer-file-coding-system
          (coding-system-change-eol-conversion buffer-file-coding-system 'dos))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.veldor\\'" . veldor-mode))
;;;###autoload
(add-to-list 'magic-mode-alist
             '("\\`;.*\\<vim:.*\\<\\(?:ft\\|filetype\\)=veldor\\>" . veldor-mode))

;; The language server, for eglot.
(with-eval-after-load 'eglot
  (defvar eglot-server-programs)
  (add-to-list 'eglot-server-programs '(veldor-mode "veldor-tool" "lsp")))

(provide 'veldor-mode)
;;; veldor-mode.el ends here
