// The catalogue's lookup (Russian gives the original, English the translation, an unknown text
// the original), the language the environment asks for, and --lang taken out of the arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "text/i18n.h"

namespace {

using text::Language;

const std::vector<std::filesystem::path> kBuiltCatalogues = {std::filesystem::path(KESTRUN_DATA_DIR) /
                                                             "locale"};

// Every test starts and ends in Russian, whatever the one before chose.
class Lookup : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(text::use_language(Language::kRussian)); }
  void TearDown() override { text::use_language(Language::kRussian); }
};

TEST_F(Lookup, RussianGivesTheOriginalAndEnglishTheTranslationInCodePage866) {
  struct Case {
    const char* original;
    const char* english;
  };
  const Case cases[] = {
      {"Начать&игру", "Start&game"},
      {"Рекорд побит!", "A new record!"},
      {"Отрыв: ", "Gap: "},              // trailing blank kept
      {"Select file:", "Select file:"},  // the picture editor's originals are English
      {"ЛИАЗ", "LiAZ"},                  // a name of a table (tr_noop)
  };
  for (const auto& c : cases) EXPECT_EQ(text::tr(c.original), text::from_utf8(c.original)) << c.original;
  ASSERT_TRUE(text::use_language(Language::kEnglish, kBuiltCatalogues));
  EXPECT_EQ(text::current_language(), Language::kEnglish);
  for (const auto& c : cases) EXPECT_EQ(text::tr(c.original), c.english) << c.original;
  // Back to Russian in the same run: the originals again.
  ASSERT_TRUE(text::use_language(Language::kRussian));
  EXPECT_EQ(text::current_language(), Language::kRussian);
  for (const auto& c : cases) EXPECT_EQ(text::tr(c.original), text::from_utf8(c.original)) << c.original;
}

TEST_F(Lookup, ATextTheCatalogueLacksStaysTheOriginal) {
  ASSERT_TRUE(text::use_language(Language::kEnglish, kBuiltCatalogues));
  EXPECT_EQ(text::tr("Такого текста нет в каталоге"), text::from_utf8("Такого текста нет в каталоге"));
  EXPECT_EQ(text::tr(""), "");  // not the catalogue's header, which gettext keeps under ""
}

TEST_F(Lookup, AViewOfPartOfAStringIsLookedUpAsThatPart) {
  ASSERT_TRUE(text::use_language(Language::kEnglish, kBuiltCatalogues));
  const std::string_view both = "Удачи!Удалить";
  EXPECT_EQ(text::tr(both.substr(0, 11)), "Good luck!");  // "Удачи!" is 11 bytes of UTF-8
}

TEST_F(Lookup, WithoutTheEnglishCatalogueTheTextsStayRussian) {
  const std::vector<std::filesystem::path> nowhere = {"/nonexistent/locale"};
  EXPECT_FALSE(text::use_language(Language::kEnglish, nowhere));
  EXPECT_EQ(text::current_language(), Language::kRussian);
  EXPECT_EQ(text::tr("Рекорд побит!"), text::from_utf8("Рекорд побит!"));
}

// The race screen centres these texts by fixed positions worked out for the Russian: the English
// keeps their length in characters so that they stay centred.
TEST_F(Lookup, TheRaceScreensCentredTextsKeepTheirLengthInEnglish) {
  const char* centred[] = {"Поздравляем!!!", "Рекорд побит!", "Нажмите ENTER...", "Сейчас начнется...",
                           "Нажмите пробел для начала игры..."};
  ASSERT_TRUE(text::use_language(Language::kEnglish, kBuiltCatalogues));
  for (const char* t : centred) {
    EXPECT_NE(text::tr(t), text::from_utf8(t)) << t;
    EXPECT_EQ(text::tr(t).size(), text::from_utf8(t).size()) << t << " -> " << text::tr(t);
  }
}

TEST(LanguageOfEnvironment, FollowsLanguageThenTheLocaleAsGettextDoes) {
  struct Case {
    std::map<std::string, std::string> env;
    Language want;
  };
  const Case cases[] = {
      {{}, Language::kRussian},
      {{{"LANG", "en_US.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "ru_RU.UTF-8"}}, Language::kRussian},
      {{{"LANG", "de_DE.UTF-8"}}, Language::kRussian},  // no German: the original
      {{{"LANG", "C.UTF-8"}}, Language::kRussian},
      {{{"LANGUAGE", "en"}}, Language::kEnglish},  // with no locale set at all
      {{{"LANGUAGE", "en"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LANGUAGE", "de:en_GB:ru"}, {"LANG", "de_DE.UTF-8"}}, Language::kEnglish},
      {{{"LANGUAGE", "ru:en"}}, Language::kRussian},  // Russian needs no catalogue: it is first
      {{{"LANGUAGE", ""}, {"LANG", "en_GB"}}, Language::kEnglish},
      {{{"LANGUAGE", "en"}, {"LC_ALL", "C"}}, Language::kRussian},  // "C" asks for the originals
      {{{"LANGUAGE", "en"}, {"LANG", "POSIX"}}, Language::kRussian},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::kRussian},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::kRussian},
      {{{"LANG", "english"}}, Language::kRussian},  // "en" must stand alone before _ . @
      {{{"LANG", "en@quot"}}, Language::kEnglish},
  };
  for (const auto& c : cases) {
    const auto get = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(text::language_of_environment(get), c.want) << shown;
  }
}

// choose_language reads the real environment when no --lang is given: these run with it cleared.
class ChooseLanguage : public Lookup {
 protected:
  void SetUp() override {
    Lookup::SetUp();
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    Lookup::TearDown();
  }
  std::map<std::string, std::string> saved_;
};

TEST_F(ChooseLanguage, TakesTheOptionOutOfTheArgumentsAndSetsTheLanguage) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> left;
    Language language;
  };
  const Case cases[] = {
      {{"--lang", "en", "town.D3D"}, true, {"town.D3D"}, Language::kEnglish},
      {{"--headless", "--lang=en"}, true, {"--headless"}, Language::kEnglish},
      {{"--lang", "ru"}, true, {}, Language::kRussian},
      {{"--lang", "en", "--lang", "ru"}, true, {}, Language::kRussian},  // the last one counts
      {{"--script", "s.txt"}, true, {"--script", "s.txt"}, Language::kRussian},
      {{"--", "--lang", "en"}, true, {"--", "--lang", "en"}, Language::kRussian},  // a file name
      {{"--lang"}, false, {"--lang"}, Language::kRussian},
      {{"--lang", "fr"}, false, {"--lang", "fr"}, Language::kRussian},
      {{"--lang="}, false, {"--lang="}, Language::kRussian},
      {{"--language", "en"}, true, {"--language", "en"}, Language::kRussian},  // for the host to refuse
  };
  for (const auto& c : cases) {
    text::use_language(Language::kRussian);
    std::vector<std::string> args = c.args;
    EXPECT_EQ(text::choose_language(args, "test"), c.ok) << testing::PrintToString(c.args);
    EXPECT_EQ(args, c.left) << testing::PrintToString(c.args);
    EXPECT_EQ(text::current_language(), c.language) << testing::PrintToString(c.args);
  }
}

TEST_F(ChooseLanguage, WithoutTheOptionTheEnvironmentChooses) {
  setenv("LANG", "en_US.UTF-8", 1);  // no such locale need exist on the machine
  std::vector<std::string> args;
  ASSERT_TRUE(text::choose_language(args, "test"));
  EXPECT_EQ(text::tr("Выход"), "Exit");
  setenv("LANGUAGE", "ru", 1);
  ASSERT_TRUE(text::choose_language(args, "test"));
  EXPECT_EQ(text::tr("Выход"), text::from_utf8("Выход"));
}

}  // namespace
