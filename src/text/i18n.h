// On-screen texts through the message catalogue. A text the player reads is written in the source
// as its original Russian (UTF-8) and passed through tr(), which gives it in the language chosen at
// start-up as code page 866 bytes:
//   g.OutTextXY(10, 10, text::tr("Начать игру"));
// A table of texts marks each one with tr_noop() (so that scripts/update-po finds it) and passes the
// entry through tr() where it is shown. Texts stored in files (logs, records, results) never go
// through tr(): they stay the original bytes (the _cp literals of cp866.h) whatever the language.
//
// The catalogue is GNU gettext's: po/en.po, compiled to locale/en/LC_MESSAGES/kestrun.mo, one
// domain for the whole suite. Russian needs no catalogue: it is the original.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp866.h"

namespace text {

enum class Language { kRussian, kEnglish };

inline constexpr const char* kDomain = "kestrun";  // the catalogue's name: kestrun.mo

// The text in the chosen language, as code page 866. Until English is chosen this is the original
// text itself; a text the catalogue lacks stays the original too.
std::string tr(const char* utf8_original);
std::string tr(std::string_view utf8_original);

// Marks a text of a table for the catalogue without translating it (gettext's gettext_noop).
constexpr const char* tr_noop(const char* utf8_original) {
  return utf8_original;
}

// The language of every tr() from now on, kept in gettext's own state.
Language current_language();

// The language the environment asks for, as gettext reads it: the entries of LANGUAGE (a list
// separated by ':') in order, then the locale of messages (LC_ALL, else LC_MESSAGES, else LANG).
// The first entry naming English or Russian decides; none means Russian. An explicit "C" or
// "POSIX" locale asks for the original texts, LANGUAGE or not (as gettext has it); an unset locale
// does not stop LANGUAGE. `getenv` reads a variable (null when unset).
Language language_of_environment(const std::function<const char*(const char*)>& getenv);

// Where the catalogues are looked for, in order: "locale" in the current directory (where the
// programs find their other data files), then the build's data directory.
std::vector<std::filesystem::path> catalogue_dirs();

// Makes `language` the language of tr(). English needs kestrun.mo under one of `dirs` (as
// DIR/en/LC_MESSAGES/kestrun.mo); without it the texts stay Russian and the result is false.
// English sets the messages locale to C.UTF-8 and LANGUAGE to "en" (what gettext goes by);
// Russian after English removes that LANGUAGE again.
bool use_language(Language language, const std::vector<std::filesystem::path>& dirs = catalogue_dirs());

// For each program's main, before the host options are read: takes "--lang ru|en" (or
// "--lang=ru|en") out of `args` (options after "--" are left alone) and sets the language, the
// option's or else the environment's. A bad value is reported on stderr as `program`'s and gives
// false (the program should end as for any bad option); a missing English catalogue is reported
// and the program goes on in Russian.
bool choose_language(std::vector<std::string>& args, const char* program);

}  // namespace text
