// The simulator variables a script may name, with their 16-bit addresses.
//
// One row per variable, in the table's own order (the row number is in the
// comment). The order is that of the search; since every name is unique, an
// exact-match index over the rows finds the same entry as a scan would.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veldor::tables {

// Gives the compiler a fixed map from the variable names a script may use to 16-bit addresses,
// built entirely at compile time. Each row pairs a name with its address, and a lookup goes from
// the name to the address, so names have to differ while addresses may repeat. The two functions
// in detail walk the finished table, and the static_asserts after them turn a broken rule into a
// build error in every source file that includes this header. Nothing here changes at run time, so
// the table can be read from anywhere without set-up or locking.
struct Variable {
  // A view of a string literal, which lives as long as the program, so copying a row copies no
  // characters and the view never dangles. A row built from a temporary string would break that.
  // The table spells its names in upper case and comparison of views is case-sensitive, so a
  // search for "a" has to be folded to "A" first; the tests expect "a := b" and "A := B" to give
  // the same bytes.
  std::string_view name;
  // Goes into a record as a little-endian word: the tests show A, at 0x0410, as the bytes 10 04.
  // Zero is a valid address, held by both REMAINDER and RESULT, so it can't be used to mean
  // "none". Sharing is allowed elsewhere too, as with CFPD and EFIS_ACTIVE_CYCL at 0x07B6. The row
  // holds no size, and neighbours can be a single byte apart, as HOUR at 0x0362 and MINUTE at
  // 0x0363 are, so the distance between rows must not be taken as a fixed width.
  std::uint16_t address;
};

// clang-format off
inline constexpr std::array<Variable, 199> kVariableTable{{
    {"REMAINDER",          0x0000},  //   1
    {"RESULT",             0x0000},  //   2
    {"A",                  0x0410},  //   3
    {"B",                  0x0412},  //   4
    {"C",                  0x0414},  //   5
    {"D",                  0x0416},  //   6
    {"E",                  0x0418},  //   7
    {"F",                  0x041A},  //   8
    {"G",                  0x041C},  //   9
    {"H",                  0x041E},  //  10
    {"I",                  0x0420},  //  11
    {"J",                  0x0422},  //  12
    {"K",                  0x0424},  //  13
    {"L",                  0x0426},  //  14
    {"M",                  0x0428},  //  15
    {"N",                  0x042A},  //  16
    {"O",                  0x042C},  //  17
    {"P",                  0x042E},  //  18
    {"Q",                  0x0430},  //  19
    {"R",                  0x0432},  //  20
    {"S",                  0x0434},  //  21
    {"T",                  0x0436},  //  22
    {"U",                  0x0438},  //  23
    {"V",                  0x043A},  //  24
    {"W",                  0x043C},  //  25
    {"X",                  0x043E},  //  26
    {"Y",                  0x0440},  //  27
    {"Z",                  0x0442},  //  28
    {"TOD",                0x028C},  //  29
    {"ALTMSL",             0x0280},  //  30
    {"HOUR",               0x0362},  //  31
    {"MINUTE",             0x0363},  //  32
    {"MENU_LEVEL",         0x04C6},  //  33
    {"FULLTOWER",          0x0534},  //  34
    {"TITLES",             0x0536},  //  35
    {"SHADFLG",            0x0538},  //  36
    {"SYSMODE",            0x053C},  //  37
    {"SNDFLG",             0x053E},  //  38
    {"SOUND2",             0x0542},  //  39
    {"PAUFLG",             0x0544},  //  40
    {"AUTO_COORD",         0x0548},  //  41
    {"SMOKE_ENABLE",       0x054A},  //  42
    {"ATC_COM",            0x054C},  //  43
    {"SMOKE_NOW",          0x054E},  //  44
    {"SMOKE_PLANE_PTR",    0x0550},  //  45
    {"SEASON_CYCL",        0x07AA},  //  46
    {"CFPD",               0x07B6},  //  47
    {"EFIS_ACTIVE_CYCL",   0x07B6},  //  48
    {"EFIS_TYPE_CYCL",     0x07BE},  //  49
    {"RANDOM",             0x0568},  //  50
    {"SCENERY_CYCL",       0x098E},  //  51
    {"CMFREQ",             0x09C8},  //  52
    {"HEDERR",             0x09CC},  //  53
    {"BAROM",              0x09D0},  //  54
    {"TRANS_IDENT_FLG",    0x09D2},  //  55
    {"NVFREQ",             0x09D6},  //  56
    {"NAV1_VORRAD",        0x09D8},  //  57
    {"PVFREQ",             0x09DC},  //  58
    {"AERFLG",             0x09E2},  //  59
    {"HEDLSB",             0x09E4},  //  60
    {"BPUPDT",             0x09E5},  //  61
    {"SOUND_RPM",          0x09E6},  //  62
    {"EMRGCY",             0x09E7},  //  63
    {"GROUND",             0x09E9},  //  64
    {"STLWRN",             0x09EA},  //  65
    {"SPDWRN",             0x09EB},  //  66
    {"PLANE_HEIGHT",       0x09F6},  //  67
    {"GNDBIAS",            0x0B47},  //  68
    {"VEL",                0x0B5A},  //  69
    {"VELY",               0x0B5D},  //  70
    {"VEL_X",              0x0B60},  //  71
    {"VEL_Y",              0x0B62},  //  72
    {"VEL_Z",              0x0B64},  //  73
    {"VEL_P",              0x0B66},  //  74
    {"VEL_B",              0x0B68},  //  75
    {"VEL_H",              0x0B6A},  //  76
    {"MAGCOM",             0x0CAB},  //  77
    {"OBI",                0x0CAD},  //  78
    {"OLDRPM",             0x0CAE},  //  79
    {"PBI",                0x0CAF},  //  80
    {"TOD_MASTER",         0x0CEA},  //  81
    {"GEN_MODEL",          0x0D1A},  //  82
    {"FLAPS",              0x0D58},  //  83
    {"GEAR",               0x0D5A},  //  84
    {"LIGHTS",             0x0D5B},  //  85
    {"MAGNO",              0x0D5C},  //  86
    {"CARBH",              0x0D5E},  //  87
    {"STROBES",            0x0D5F},  //  88
    {"STROBE_FLASH",       0x0D60},  //  89
    {"PAN_ACTIVE",         0x0D7E},  //  90
    {"PAN_GEN",            0x0D80},  //  91
    {"LEAR_AIRSPEED",      0x0D81},  //  92
    {"ENGINE_TYPE",        0x0D82},  //  93
    {"RETRACTABLE",        0x0D83},  //  94
    {"ADF_FLAG",           0x0D84},  //  95
    {"AIL_RUD_LOCK",       0x0D86},  //  96
    {"CNTR_AIL_5KEY",      0x0D87},  //  97
    {"CNTR_RUD_5KEY",      0x0D88},  //  98
    {"CNTR_ELV_5KEY",      0x0D89},  //  99
    {"YOKE_IND_Y",         0x0DA0},  // 100
    {"YOKE_IND_X",         0x0DA2},  // 101
    {"RUDPED_IND",         0x0DA4},  // 102
    {"THROTL_IND",         0x0DA6},  // 103
    {"ELVTRM_IND",         0x0DA8},  // 104
    {"BRAKE_IND",          0x0DAA},  // 105
    {"ELEV_POS",           0x0DB2},  // 106
    {"AILER_POS",          0x0DC9},  // 107
    {"RUDDER_POS",         0x0DE0},  // 108
    {"FUELLF",             0x0DF7},  // 109
    {"FUELRT",             0x0DFA},  // 110
    {"OILTMP",             0x0DFD},  // 111
    {"OILPRS",             0x0DFF},  // 112
    {"DMEFRC",             0x0E01},  // 113
    {"DMEMIL",             0x0E02},  // 114
    {"DMEDIST",            0x0E03},  // 115
    {"DMESPEED",           0x0E05},  // 116
    {"DMEBLK",             0x0E06},  // 117
    {"DMESOURCE",          0x0E07},  // 118
    {"DME_UPDATE",         0x0E08},  // 119
    {"ILS_DMEDIST",        0x0E09},  // 120
    {"VORNEW",             0x0E0B},  // 121
    {"PORNEW",             0x0E0C},  // 122
    {"GSNEW",              0x0E0D},  // 123
    {"IOMACT",             0x0E0E},  // 124
    {"TFFLAG",             0x0E0F},  // 125
    {"PFFLAG",             0x0E10},  // 126
    {"OMIOLD",             0x0E11},  // 127
    {"NFVOR",              0x0E12},  // 128
    {"EFVOR",              0x0E14},  // 129
    {"DATE_YEAR",          0x0E22},  // 130
    {"DATE_MONTH_DAY",     0x0E24},  // 131
    {"TIME_HOURS_MIN",     0x0E26},  // 132
    {"TIME_SECONDS",       0x0E28},  // 133
    {"CLOUD_DEV_FRACT",    0x0E2C},  // 134
    {"CLOUD2TOP",          0x0E2E},  // 135
    {"CLOUD2BOT",          0x0E30},  // 136
    {"CLOUD2COVER",        0x0E32},  // 137
    {"CLOUD2DEV",          0x0E48},  // 138
    {"CLOUD1TOP",          0x0E4A},  // 139
    {"CLOUD1BOT",          0x0E4C},  // 140
    {"CLOUD1COVER",        0x0E4E},  // 141
    {"CLOUD1DEV",          0x0E64},  // 142
    {"CLOUD3TOP",          0x0E66},  // 143
    {"CLOUD3BOT",          0x0E68},  // 144
    {"CLOUD3COVER",        0x0E6A},  // 145
    {"CLOUD3SPD",          0x0E74},  // 146
    {"CLOUD3DIR",          0x0E76},  // 147
    {"W9VEL",              0x0E78},  // 148
    {"W9TURB",             0x0E79},  // 149
    {"W9DIR",              0x0E7A},  // 150
    {"W6VEL",              0x0E7C},  // 151
    {"W6TURB",             0x0E7D},  // 152
    {"W6DIR",              0x0E7E},  // 153
    {"W3VEL",              0x0E80},  // 154
    {"W3TURB",             0x0E81},  // 155
    {"W3DIR",              0x0E82},  // 156
    {"W0VEL",              0x0E84},  // 157
    {"W0TURB",             0x0E85},  // 158
    {"W0DIR",              0x0E86},  // 159
    {"W9TOP",              0x0E88},  // 160
    {"W9BOT",              0x0E8A},  // 161
    {"W6TOP",              0x0E8C},  // 162
    {"W6BOT",              0x0E8E},  // 163
    {"W3TOP",              0x0E90},  // 164
    {"W3BOT",              0x0E92},  // 165
    {"W0DEPTH",            0x0E94},  // 166
    {"TMPVAR",             0x0E96},  // 167
    {"IN_THE_CLOUDS",      0x0E97},  // 168
    {"PAUSE",              0x0FEF},  // 169
    {"MOUSE",              0x105C},  // 170
    {"MOUSE_MODE",         0x105D},  // 171
    {"MOUSE_BUTTON",       0x105E},  // 172
    {"CURS_X",             0x105F},  // 173
    {"CURS_Y",             0x1061},  // 174
    {"MOUSE_BRAKE",        0x106E},  // 175
    {"AUTOP_MASTER",       0x11F8},  // 176
    {"WING_LEVELER",       0x11FA},  // 177
    {"NAV1_LOCK",          0x11FC},  // 178
    {"HEADING_LOCK",       0x11FE},  // 179
    {"HEAD_LOCK_VAR",      0x1200},  // 180
    {"ALTIT_LOCK",         0x1202},  // 181
    {"ALTIT_LOCK_VAR",     0x1204},  // 182
    {"WIND_UP_VEL",        0x1B32},  // 183
    {"WEATHER_TURB",       0x1B33},  // 184
    {"WEATHER_CLOUDS",     0x1B34},  // 185
    {"WEATHER_FRONTS",     0x1B36},  // 186
    {"WEATHER_WINDS",      0x1B38},  // 187
    {"WEATHER_TURBULENCE", 0x1B3A},  // 188
    {"MIXTURE_POS",        0x1B46},  // 189
    {"FUEL_FLOW",          0x1B48},  // 190
    {"DISPLACE",           0x1B4A},  // 191
    {"PROP_LENG",          0x1B4C},  // 192
    {"OILAMT",             0x1B4E},  // 193
    {"NRPM",               0x1B50},  // 194
    {"BHP",                0x1B52},  // 195
    {"THP",                0x1B54},  // 196
    {"GEAR_SMOKE",         0x1C82},  // 197
    {"SMOKE_CNTR",         0x1C84},  // 198
    {"CRASH_PROTECTOR",    0x1C86},  // 199
}};
// clang-format on

namespace detail {
// Compares each pair of rows once and stops at the first equal pair. The rows are sorted neither
// by name nor by address, so comparing neighbours alone would not be enough. With 199 rows that
// makes 199 * 198 / 2 = 19701 comparisons, all done by the compiler when the function is used in a
// static_assert. The work grows with the square of the row count, which matters if the table
// becomes much larger, since compilers limit the steps of a constant evaluation.
constexpr bool VariableNamesAreUnique() {
  // The inner loop starts at i + 1 because a row always equals itself; starting at 0 would report
  // a duplicate at once. For the last row, i = 198, j starts at 199 and the inner loop doesn't
  // run, so no index passes the end.
  for (std::size_t i = 0; i < kVariableTable.size(); ++i)
    for (std::size_t j = i + 1; j < kVariableTable.size(); ++j)
      if (kVariableTable[i].name == kVariableTable[j].name) return false;
  // Reached only when all names differ. Equal addresses under different names don't affect the
  // result.
  return true;
}

// Keeps one value of the 16-bit range free. A row with that address would be found by its name and
// still look like a failed search to the caller. The tests treat a memory reference the same way:
// MEM[65535] is refused as an unknown variable.
constexpr bool NoVariableAtFFFF() {
  // Bound by reference, so the loop reads the rows in place. One match is enough to decide the
  // result.
  for (const Variable& v : kVariableTable)
    if (v.address == 0xFFFF) return false;
  // The highest address in the table is 0x1C86, so the present rows stay well below the reserved
  // value.
  return true;
}
}  // namespace detail

// With a repeated name, a scan would return the first of the two rows, while an index might return
// the other. The message doesn't say which name is repeated, so look at the rows changed last.
static_assert(detail::VariableNamesAreUnique(), "variable names must be unique");
// 0xFFFF is the bit pattern of "not found" and so cannot be an address.
static_assert(detail::NoVariableAtFFFF());
// Array indexes start at 0 and the row numbers in the comments at 1, so index 2 is row 3. Adding
// or removing a row ahead of A moves it and stops the build here.
static_assert(kVariableTable[2].name == "A" && kVariableTable[2].address == 0x0410);
// The letters take 26 rows in a row, two bytes apart: Z is 25 steps after A, at index 2 + 25 = 27
// and address 0x0410 + 25 * 2 = 0x0442. Together with the check on A, this catches a row added or
// dropped within the run.
static_assert(kVariableTable[27].name == "Z" && kVariableTable[27].address == 0x0442);

}  // namespace veldor::tables
