;;; emacs_test.el --- The Emacs mode, in emacs --batch  -*- lexical-binding: t -*-

;; emacs --batch -Q -L editors/emacs -l editors/tests/emacs_test.el -f ert-run-tests-batch-and-exit

(require 'ert)
(require 'veldor-mode)

(defconst veldor-test-readme
  (expand-file-name "../../README.md" (file-name-directory load-file-name))
  "The README, whose init.el lines are tried as they are.")

(defmacro veldor-test-with-file (name bytes &rest body)
  "Run BODY in a buffer visiting the file NAME holding BYTES, in a scratch folder."
  (declare (indent 2))
  `(let* ((folder (make-temp-file "veldor-mode" t))
          (file (expand-file-name ,name folder)))
     (unwind-protect
         (progn
           (when ,bytes
             (let ((coding-system-for-write 'no-conversion))
               (write-region ,bytes nil file)))
           (with-current-buffer (find-file-noselect file)
             (unwind-protect (progn ,@body)
               (set-buffer-modified-p nil)
               (kill-buffer))))
       (delete-directory folder t))))

(ert-deftest veldor-mode-opens-scripts-by-name-or-first-line ()
  (dolist (case '(("lesson.TXT" "; vim: ft=veldor\r\nEOF\r\n" veldor-mode)
                  ("lesson.txt" ";   vim: filetype=veldor\r\n" veldor-mode)
                  ("circuit.veldor" "EOF\r\n" veldor-mode)
                  ("notes.TXT" "; just notes\r\n" nil)
                  ("README.txt" "vim: ft=veldor\r\n" nil)))
    (veldor-test-with-file (nth 0 case) (nth 1 case)
      (should (eq (eq major-mode 'veldor-mode) (eq (nth 2 case) 'veldor-mode))))))

(ert-deftest veldor-mode-highlights-each-kind-of-word ()
  (veldor-test-with-file "first.TXT"
      (concat "; vim: ft=veldor\r\n"
              "CLIMB:  IF altitude(1000, 1500) ; a remark\r\n"
              "          print \"Level; off\"\r\n"
              "        ENDIF\r\n"
              "        SETVAR(NAV1_VORRAD, $1F)\r\n"
              "        X := MEM[4600] + A\r\n"
              "        GOTO CLIMB\r\n")
    (font-lock-ensure)
    (dolist (case '(("CLIMB:" font-lock-function-name-face)
                    ("IF" font-lock-keyword-face)
                    ("altitude" font-lock-builtin-face)
                    ("1000" font-lock-constant-face)
                    ("a remark" font-lock-comment-face)
                    ("print" font-lock-keyword-face)
                    ("Level; off" font-lock-string-face)
                    ("ENDIF" font-lock-keyword-face)
                    ("NAV1_VORRAD" font-lock-variable-name-face)
                    ("MEM[4600]" font-lock-variable-name-face)
                    ("+ A" nil)))
      (goto-char (point-min))
      (should (search-forward (car case) nil t))
      (let ((face (get-text-property (match-beginning 0) 'face)))
        (should (equal (list (car case) face) (list (car case) (nth 1 case))))))
    ;; The label a GOTO names.
    (goto-char (point-max))
    (search-backward "CLIMB")
    (should (eq (get-text-property (point) 'face) 'font-lock-constant-face))
    ;; The target of an assignment is a variable, not a label.
    (goto-char (point-min))
    (search-forward "X :=")
    (should (eq (get-text-property (match-beginning 0) 'face) 'font-lock-variable-name-face))))

(ert-deftest veldor-mode-keeps-line-ends-and-gives-new-scripts-cr-lf ()
  (let ((bytes "; vim: ft=veldor\r\nPRINT \"a\nb\"\r\nEOF"))
    (veldor-test-with-file "kept.TXT" bytes
      (goto-char (point-max))
      (insert " ")
      (delete-char -1)
      (set-buffer-modified-p t)
      (save-buffer)
      (let ((saved buffer-file-name))
        (should (equal (with-temp-buffer
                         (set-buffer-multibyte nil)
                         (insert-file-contents-literally saved)
                         (buffer-string))
                       bytes)))))
  (veldor-test-with-file "new.veldor" nil
    (should (eq major-mode 'veldor-mode))
    (should (eq (coding-system-eol-type buffer-file-coding-system) 1))))

(ert-deftest veldor-mode-names-its-server-to-eglot ()
  ;; eglot itself is not needed: what the mode adds once it is loaded.
  (defvar eglot-server-programs nil)
  (unless (featurep 'eglot) (provide 'eglot))
  (should (equal (assq 'veldor-mode eglot-server-programs) '(veldor-mode "veldor-tool" "lsp"))))

(ert-deftest veldor-mode-readme-init-lines-start-eglot-for-a-script ()
  (let ((lines (with-temp-buffer
                 (insert-file-contents veldor-test-readme)
                 (should (re-search-forward "^  ```elisp\n" nil t))
                 (let ((start (point)))
                   (should (re-search-forward "^  ```$" nil t))
                   (buffer-substring start (match-beginning 0)))))
        (started nil)
        (veldor-mode-hook nil))
    (cl-letf (((symbol-function 'eglot-ensure) (lambda () (setq started major-mode))))
      (eval (car (read-from-string (concat "(progn " lines ")"))) t)
      (veldor-test-with-file "lesson.TXT" "; vim: ft=veldor\r\nEOF\r\n"
        (should (eq started 'veldor-mode))))))

;;; emacs_test.el ends here
