// The message catalogue behind tr(): GNU gettext of the C library, with the language chosen by
// the program's --lang option or by the environment, and the texts turned into code page 866.
#include "text/i18n.h"

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace text {
namespace {

// The domain gettext has when none was chosen: Russian leaves it there, so tr() knows from
// gettext's state alone whether the catalogue is in use.
constexpr const char* kNoDomain = "messages";

std::filesystem::path catalogue_file(const std::filesystem::path& dir) {
  return dir / "en" / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
}

// The language an entry such as "en_GB.UTF-8" or "ru" names; nullopt for any other.
std::optional<Language> language_of_entry(std::string_view entry) {
  const std::string_view code = entry.substr(0, entry.find_first_of("_.@"));
  if (code == "en") return Language::kEnglish;
  if (code == "ru") return Language::kRussian;
  return std::nullopt;
}

std::optional<Language> language_of_option(std::string_view value) {
  if (value == "en") return Language::kEnglish;
  if (value == "ru") return Language::kRussian;
  return std::nullopt;
}

// gettext consults LANGUAGE only when the messages locale is not "C", and a machine may have no
// generated locale at all: "C.UTF-8" is built into the C library and is not "C". The others are
// tried where it is missing.
bool messages_locale_for_catalogue() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_GB.UTF-8"})
    if (std::setlocale(LC_MESSAGES, name) != nullptr) return true;
  return false;
}

}  // namespace

std::string tr(const char* utf8_original) {
  if (utf8_original[0] == '\0' || current_language() == Language::kRussian) return from_utf8(utf8_original);
  return from_utf8(dgettext(kDomain, utf8_original));
}

std::string tr(std::string_view utf8_original) {
  return tr(std::string(utf8_original).c_str());
}

Language current_language() {
  const char* domain = textdomain(nullptr);
  return domain != nullptr && std::strcmp(domain, kDomain) == 0 ? Language::kEnglish : Language::kRussian;
}

Language language_of_environment(const std::function<const char*(const char*)>& getenv) {
  const auto set = [&](const char* name) -> std::string_view {
    const char* v = getenv(name);
    return v != nullptr ? v : "";
  };
  std::string_view locale = set("LC_ALL");
  if (locale.empty()) locale = set("LC_MESSAGES");
  if (locale.empty()) locale = set("LANG");
  if (locale == "C" || locale == "POSIX") return Language::kRussian;
  std::string_view list = set("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (const auto l = language_of_entry(list.substr(0, colon))) return *l;
    list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
  }
  return language_of_entry(locale).value_or(Language::kRussian);
}

std::vector<std::filesystem::path> catalogue_dirs() {
  return {"locale", KESTRUN_LOCALE_DIR};
}

bool use_language(Language language, const std::vector<std::filesystem::path>& dirs) {
  if (language == Language::kRussian) {
    // English named its catalogue in LANGUAGE (below); that goes with it.
    if (current_language() == Language::kEnglish) unsetenv("LANGUAGE");
    textdomain(kNoDomain);
    return true;
  }
  for (const auto& dir : dirs) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(catalogue_file(dir), ec)) continue;
    // Absolute: gettext opens the file at the first lookup, whatever the directory is then.
    const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    if (ec || !messages_locale_for_catalogue()) return false;
    bindtextdomain(kDomain, absolute.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    setenv("LANGUAGE", "en", 1);
    textdomain(kDomain);  // also tells gettext that the language changed
    return true;
  }
  textdomain(kNoDomain);
  return false;
}

bool choose_language(std::vector<std::string>& args, const char* program) {
  std::optional<Language> chosen;
  for (std::size_t i = 0; i < args.size() && args[i] != "--";) {
    const std::string& arg = args[i];
    if (arg != "--lang" && !arg.starts_with("--lang=")) {
      ++i;
      continue;
    }
    const bool joined = arg != "--lang";
    if (!joined && i + 1 == args.size()) {
      std::fprintf(stderr, "%s: --lang needs a language: ru or en\n", program);
      return false;
    }
    const std::string value = joined ? arg.substr(7) : args[i + 1];
    chosen = language_of_option(value);
    if (!chosen) {
      std::fprintf(stderr, "%s: no language '%s' (ru or en)\n", program, value.c_str());
      return false;
    }
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(joined ? i + 1 : i + 2));
  }
  const Language language =
      chosen.value_or(language_of_environment([](const char* n) { return std::getenv(n); }));
  if (!use_language(language)) {
    std::fprintf(stderr, "%s: no English catalogue (locale/en/LC_MESSAGES/%s.mo); the texts stay Russian\n",
                 program, kDomain);
  }
  return true;
}

}  // namespace text
