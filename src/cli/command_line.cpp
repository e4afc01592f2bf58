/*
 * Turns the program's arguments, without its name, into an Invocation, or into an error Status
 * whose message names the first problem found. ParseCommandLine walks the arguments once, taking
 * each "--" option with its value into the Invocation and keeping every other argument as a word.
 * Only then is the first word read as the command and the rest as its operands, so options and
 * words may come in any order. Last, it rejects options that do not go with that command.
 * ParseStrref and ParseOtherLanguages parse single values for it.
 */
#include "cli/command_line.h"

#include <charconv>
#include <map>

#include "packages/package_import.h"
#include "platform/text_encoding.h"

namespace varnelle::cli {
namespace {

// The options of `set`, in slot order.
constexpr std::array<const char*, 4> kTextOptions = {"--unidentified-name", "--identified-name",
                                                     "--unidentified-description",
                                                     "--identified-description"};

// Accepts only a whole decimal number filling the entire word, so "12a" fails because ptr stops at
// 'a'. A value outside int64_t fails through ec, and an empty word fails too. Negative numbers
// such as "-5" pass, and callers check the range.
std::optional<int64_t> ParseStrref(const std::string& word) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  // std::from_chars takes no leading '+' or whitespace, so "+5" and " 5" are not numbers here.
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || word.empty()) return std::nullopt;
  return value;
}

// --also-languages same, all, or a list of locales ("de_DE,fr_FR").
Result<OtherLanguages> ParseOtherLanguages(const std::string& value) {
  OtherLanguages also;
  if (value == "same") {
    also.pass_on = PassOn::kSame;
    return also;
  }
  if (value == "all") {
    also.pass_on = PassOn::kAll;
    return also;
  }
  // Anything other than the two keywords is read as a list. A locale is only checked for being
  // non-empty, not against known languages.
  also.pass_on = PassOn::kListed;
  for (size_t start = 0;;) {
    const size_t comma = value.find(',', start);
    // For the last piece, comma is npos and comma - start wraps to a huge count, so substr takes
    // the rest of the string. For "de_DE,fr_FR", the first piece is "de_DE" (comma at 5), then
    // start becomes 6 and "fr_FR" is taken before returning.
    const std::string locale = value.substr(start, comma - start);
    // An empty piece is an error, whether from an empty value, ",de_DE", "de_DE," or
    // "de_DE,,fr_FR". An empty value therefore never becomes an empty list.
    if (locale.empty()) {
      return Status::Error("--also-languages takes same, all, or locales separated by commas "
                           "(de_DE,fr_FR), not \"" + value + "\"");
    }
    also.locales.push_back(locale);
    if (comma == std::string::npos) return also;
    start = comma + 1;
  }
}

}  // namespace

// The help as one string literal, with no state. Its verbs and options are the ones
// ParseCommandLine accepts.
std::string UsageText() {
  return "Usage:\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] show ITEM [--all-languages] [--json]\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] set ITEM [--unidentified-name TEXT]\n"
         "               [--identified-name TEXT] [--unidentified-description TEXT]\n"
         "               [--identified-description TEXT] [--tidy]\n"
         "               [--also-languages same|all|LOCALE,...]\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] export ITEM OUT.KPX\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] export-mod ITEM... FOLDER\n"
         "               [--mod-name NAME] [--language LOCALE]... [--replace] [--author NAME]\n"
         "               [--strict] [--changed]\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] import PACKAGE.KPX [--as NAME]\n"
         "               [--package-encoding NAME] [--replace]\n"
         "               [--save [--also-languages ...]]\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] string STRREF... [--json]\n"
         "  varnelle-cli [--game DIR] [--encoding NAME] check ITEM... | --all [--all-languages]\n"
         "               [--json]\n"
         "  varnelle-cli [--game DIR] history [ITEM] [--json]\n"
         "  varnelle-cli [--game DIR] restore ITEM --version N | --game-texts\n"
         "  (each of them also with [--language LOCALE])\n"
         "  varnelle-cli --version | --help\n"
         "\n"
         "show     prints an item's four strrefs and texts (unidentified name, identified name,\n"
         "         unidentified description, identified description); --all-languages\n"
         "         prints them in every language of an Enhanced Edition (the female table's\n"
         "         where they differ), each text marked as the language's own, the same as\n"
         "         which other languages show, or missing (--json: languages by locale)\n"
         "set      saves new texts for an item as four new strings, as the editor's Save does;\n"
         "         a text not given keeps the item's current text; --tidy first removes the\n"
         "         surplus whitespace of the texts given (spaces and line breaks before the\n"
         "         first word or after the last, spaces that end a line, two spaces between\n"
         "         words) and ends every line of a text as its first line ends. In an\n"
         "         Enhanced Edition a changed text goes into the language edited and every\n"
         "         language that has no text for it; another language keeps its own unless\n"
         "         --also-languages passes the change on: same (the languages that showed the\n"
         "         same old text), all, or the locales listed (de_DE,fr_FR)\n"
         "export   packs an item and its texts into a .KPX package\n"
         "export-mod  writes FOLDER/NAME, a mod that the WeiDU installer installs in any\n"
         "         player's game, of one item or more; NAME is the item's name in lower case\n"
         "         unless --mod-name gives it (needed for more than one item). An Enhanced\n"
         "         Edition's mod holds the language in use and every other in which an item's\n"
         "         texts differ, or each --language given (en_US, fr_FR...); --replace replaces\n"
         "         a mod folder already there; --author names the mod's author. The items'\n"
         "         texts are checked in every language of the mod first and what is found is\n"
         "         printed; --strict then writes nothing and exits 1. --changed adds every\n"
         "         item of the game that the history of saves names (set, import --save, the\n"
         "         window's Save), in the order they were first saved\n"
         "import   installs a package's item into the game's override folder; --save also\n"
         "         saves its texts as new strings, as set does (the texts of the item it\n"
         "         replaces are the old ones; --also-languages as for set); --as NAME installs\n"
         "         the item as NAME.itm (1 to 8 letters, digits, _, - or #), needed when the\n"
         "         package's file name is no item name; --package-encoding NAME reads the\n"
         "         texts of a package from a game of a code page in NAME when this game stores\n"
         "         UTF-8 (windows-1252 unless given); an item of that name already in\n"
         "         override is replaced only with --replace\n"
         "string   prints the texts of strrefs\n"
         "check    reports what is wrong in items' texts (every item of the game's override\n"
         "         folder with --all): tokens the game does not replace, a \"<\" without \">\",\n"
         "         an Enhanced Edition's colour not ended with ^- or not known, words not in\n"
         "         the dictionary of the game's language nor in the game's own texts, surplus\n"
         "         whitespace, a trailing line break, two spaces between words, line endings\n"
         "         mixed, a name broken over two lines, texts too long for the game or that its\n"
         "         encoding cannot hold, and missing texts; exits 1 when it finds something.\n"
         "         With --json each finding's \"kind\" is a code that stays the same from one\n"
         "         version to the next (unknown-token, trailing-line-break, ...).\n"
         "         --all-languages checks the texts in every language of an Enhanced\n"
         "         Edition, each language's words with its own dictionary\n"
         "history  lists the saves made into the game (of ITEM alone when given), oldest\n"
         "         first: each an item's version, its strrefs before and after, the texts that\n"
         "         changed and the languages they went into (--json: one JSON array)\n"
         "restore  points ITEM at the texts of an earlier version (the number history\n"
         "         gives; 0 is the texts before its first save recorded) or, with --game-texts,\n"
         "         at the texts of the game's own copy in its archives: no string is added, and\n"
         "         the restore is recorded as a save is\n"
         "\n"
         "ITEM is a path to an .ITM file, or an item's name (SW1H01) found as the game finds it;\n"
         "a name without a folder or an extension is always an item's name (./SW1H01 is a file).\n"
         "TEXT is the text itself, or @FILE to read it from a file, @- from standard input;\n"
         "texts are read and printed as UTF-8. --json prints one JSON object (a missing text is\n"
         "null), and each message on standard error as one too ({\"error\": ...}). A file's text\n"
         "(or standard input's) loses one final line break, and its line breaks become the\n"
         "game's own (CR LF or LF, as most of its texts have them). --game DIR\n"
         "uses that game folder; --encoding NAME reads and writes the game's texts in NAME\n"
         "(UTF-8, windows-1250 ... windows-1258, windows-874, and windows-932, windows-936,\n"
         "windows-949, windows-950 of the Japanese, Chinese and Korean games); --language\n"
         "LOCALE shows and edits an Enhanced Edition's texts in that language (de_DE, fr_FR ...).\n"
         "\n"
         "Exit status: 0 done, 1 refused or failed, 2 a mistake in the command line.\n";
}

Result<Invocation> ParseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  std::vector<std::string> words;
  // After a bare "--", every argument is a word even when it starts with "--". This lets an item
  // path beginning with dashes be given.
  bool options_ended = false;
  std::map<std::string, int> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only arguments starting with "--" are options. "-x", "-" and "@-" standing alone are words.
    if (options_ended || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // "--name=value" splits at the first '=', so a value may itself hold '='. "--game=" gives an
    // empty value rather than taking the next argument.
    std::string name = arg;
    std::optional<std::string> value;
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    // Uses the inline value, or else consumes the next argument by advancing i so the loop skips
    // it. The next argument is taken even if it looks like an option: "--identified-name --tidy"
    // makes "--tidy" the text.
    auto take_value = [&]() -> Result<std::string> {
      if (value) return *value;
      if (i + 1 >= args.size()) return Status::Error(name + " needs a value");
      return args[++i];
    };
    // Flags refuse an inline value, so "--json=yes" is an error rather than being ignored.
    auto flag = [&](bool& target) -> Status {
      if (value) return Status::Error(name + " takes no value");
      target = true;
      return Status::Ok();
    };
    // Counted by name, so "--game=a --game b" is also twice. The count is taken before --help and
    // --version are handled. --language is exempt because export-mod takes it several times; other
    // commands' repeats are caught after the command is known.
    if (++seen[name] > 1 && name != "--language") return Status::Error(name + " is given twice");
    // --help returns at once, ignoring what follows. Arguments before it have already been
    // checked, though, so "--bogus --help" fails while "--help --bogus" does not.
    if (name == "--help") {
      inv.verb = Verb::kHelp;
      return inv;
    }
    // --version asks for the program's version unless "restore" is already the first word. Because
    // words are gathered in order, "restore ITEM --version 3" works but "--version 3 restore ITEM"
    // returns kVersion.
    if (name == "--version" && !(!words.empty() && words[0] == "restore")) {
      inv.verb = Verb::kVersion;
      return inv;
    }
    if (name == "--version") {
      // restore --version N: the version of the item to point it at.
      VARNELLE_ASSIGN_OR_RETURN(const std::string number, take_value());
      // Reuses ParseStrref for the whole-number form. The upper bound keeps the static_cast to int
      // in range.
      const auto n = ParseStrref(number);
      if (!n || *n < 0 || *n > 1000000000) {
        return Status::Error("\"" + number + "\" is not a version (a whole number, 0 or more)");
      }
      inv.version = static_cast<int>(*n);
      continue;
    }
    if (name == "--game") {
      VARNELLE_ASSIGN_OR_RETURN(inv.game, take_value());
    } else if (name == "--encoding") {
      VARNELLE_ASSIGN_OR_RETURN(inv.encoding, take_value());
      // The name is checked here so that a wrong encoding is a command-line mistake. The message
      // lists every name from TextEncoding::Names joined by ", ".
      if (!TextEncoding::Named(*inv.encoding)) {
        std::string known;
        for (const std::string& n : TextEncoding::Names()) known += (known.empty() ? "" : ", ") + n;
        return Status::Error("the encoding " + *inv.encoding + " is not one Varnelle knows (" +
                             known + ")");
      }
    } else if (name == "--as") {
      VARNELLE_ASSIGN_OR_RETURN(inv.item_name, take_value());
      VARNELLE_RETURN_IF_ERROR(CheckItemName(*inv.item_name));
    } else if (name == "--package-encoding") {
      VARNELLE_ASSIGN_OR_RETURN(inv.package_encoding, take_value());
      const auto named = TextEncoding::Named(*inv.package_encoding);
      // Must name a known encoding that is not UTF-8. An unknown name and "UTF-8" both give the
      // same message.
      if (!named || named->is_utf8()) {
        return Status::Error(
            "--package-encoding names a code page (windows-1250 ... "
            "windows-1258, windows-874), not \"" +
            *inv.package_encoding + "\"");
      }
    } else if (name == "--json") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.json));
    } else if (name == "--save") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.save));
    } else if (name == "--tidy") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.tidy));
    } else if (name == "--mod-name") {
      VARNELLE_ASSIGN_OR_RETURN(inv.mod_name, take_value());
    } else if (name == "--language") {
      // Collected for every command. Commands other than export-mod reduce the list to
      // inv.language after the command is known.
      VARNELLE_ASSIGN_OR_RETURN(std::string language, take_value());
      inv.languages.push_back(std::move(language));
    } else if (name == "--also-languages") {
      VARNELLE_ASSIGN_OR_RETURN(const std::string also, take_value());
      VARNELLE_ASSIGN_OR_RETURN(inv.also_languages, ParseOtherLanguages(also));
    } else if (name == "--replace") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.replace));
    } else if (name == "--author") {
      VARNELLE_ASSIGN_OR_RETURN(inv.author, take_value());
    } else if (name == "--changed") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.changed));
    } else if (name == "--strict") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.strict));
    } else if (name == "--game-texts") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.game_texts));
    } else if (name == "--all") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.all));
    } else if (name == "--all-languages") {
      VARNELLE_RETURN_IF_ERROR(flag(inv.all_languages));
    } else {
      // Any other name is looked up in kTextOptions, and its index becomes the slot in inv.texts.
      // "--identified-name" fills texts[1], so that table's order fixes the slots. A name not
      // found there is unknown.
      size_t slot = 0;
      while (slot < kTextOptions.size() && name != kTextOptions[slot]) ++slot;
      if (slot == kTextOptions.size()) return Status::Error("unknown option " + name);
      VARNELLE_ASSIGN_OR_RETURN(inv.texts[slot], take_value());
    }
  }

  // Options alone, such as "--game DIR", leave no command.
  if (words.empty()) return Status::Error("no command given");
  const std::string verb = words[0];
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  // Requires exactly count operands. what fills both the too-few and the too-many message.
  auto expect = [&](size_t count, const char* what) -> Status {
    if (rest.size() < count) return Status::Error(verb + " needs " + what);
    if (rest.size() > count) return Status::Error(verb + " takes no more than " + what);
    return Status::Ok();
  };
  bool has_text = false;
  int from_standard_input = 0;
  for (const auto& t : inv.texts) {
    has_text |= t.has_value();
    // t == "@-" compares an optional with a string, which is false for a text not given. This
    // counts how many texts read standard input.
    from_standard_input += t == "@-" ? 1 : 0;
  }
  // Standard input is read once: a second text would silently be empty.
  if (from_standard_input > 1) return Status::Error("@- (standard input) is given for two texts");
  if (verb == "show") {
    inv.verb = Verb::kShow;
    VARNELLE_RETURN_IF_ERROR(expect(1, "an ITEM"));
    inv.item = rest[0];
  } else if (verb == "set") {
    inv.verb = Verb::kSet;
    VARNELLE_RETURN_IF_ERROR(expect(1, "an ITEM"));
    inv.item = rest[0];
    if (!has_text) {
      return Status::Error(
          "set needs at least one of --unidentified-name, --identified-name, "
          "--unidentified-description, --identified-description");
    }
  } else if (verb == "export") {
    inv.verb = Verb::kExport;
    VARNELLE_RETURN_IF_ERROR(expect(2, "an ITEM and an OUT.KPX"));
    inv.item = rest[0];
    inv.output = rest[1];
  } else if (verb == "export-mod") {
    inv.verb = Verb::kExportMod;
    // With --changed a FOLDER alone is enough. The last word is always the folder and every word
    // before it is an item. "export-mod A B out" gives items A and B and output "out", while
    // "--changed out" gives no items.
    if (rest.size() < (inv.changed ? 1u : 2u)) {
      return Status::Error("export-mod needs an ITEM (or --changed) and a FOLDER");
    }
    inv.items.assign(rest.begin(), rest.end() - 1);
    inv.output = rest.back();
    // --changed always needs --mod-name, even when one item or none is named, since the history
    // may add more.
    if ((inv.items.size() > 1 || inv.changed) && !inv.mod_name) {
      return Status::Error("export-mod needs --mod-name NAME for a mod of more than one item");
    }
  } else if (verb == "import") {
    inv.verb = Verb::kImport;
    VARNELLE_RETURN_IF_ERROR(expect(1, "a PACKAGE.KPX"));
    inv.package = rest[0];
  } else if (verb == "string") {
    inv.verb = Verb::kString;
    if (rest.empty()) return Status::Error("string needs at least one STRREF");
    // Each word must be a whole number in int64_t. Negative strrefs are accepted here, and the
    // first bad word stops the parse.
    for (const std::string& word : rest) {
      auto strref = ParseStrref(word);
      if (!strref) return Status::Error("\"" + word + "\" is not a strref (a whole number)");
      inv.strrefs.push_back(*strref);
    }
  } else if (verb == "check") {
    inv.verb = Verb::kCheck;
    // Either a list of items or --all, exactly one of the two. With --all, inv.items stays empty.
    if (rest.empty() && !inv.all) return Status::Error("check needs an ITEM or --all");
    if (!rest.empty() && inv.all) return Status::Error("check takes ITEMs or --all, not both");
    inv.items = rest;
  } else if (verb == "history") {
    inv.verb = Verb::kHistory;
    if (rest.size() > 1) return Status::Error("history takes no more than an ITEM");
    // With no ITEM, inv.item is left unset and history covers every item.
    if (!rest.empty()) inv.item = rest[0];
  } else if (verb == "restore") {
    inv.verb = Verb::kRestore;
    VARNELLE_RETURN_IF_ERROR(expect(1, "an ITEM"));
    inv.item = rest[0];
    // Equal means both were given or neither was; either case is refused.
    if (inv.version.has_value() == inv.game_texts) {
      return Status::Error("restore needs --version N or --game-texts, one of them");
    }
  } else {
    return Status::Error("unknown command \"" + verb + "\"");
  }
  // The checks below run only once the command is known, so an option given with the wrong command
  // is refused. Their order decides which message comes first when several options are misplaced.
  if (inv.changed && inv.verb != Verb::kExportMod) {
    return Status::Error("--changed goes with export-mod");
  }
  if (inv.game_texts && inv.verb != Verb::kRestore) {
    return Status::Error("--game-texts goes with restore");
  }
  // has_text covers all four text options, so any of them outside set is refused here.
  if (has_text && inv.verb != Verb::kSet) return Status::Error("texts are given only to set");
  if (inv.json && inv.verb != Verb::kShow && inv.verb != Verb::kString &&
      inv.verb != Verb::kCheck && inv.verb != Verb::kHistory) {
    return Status::Error("--json goes with show, string, check and history");
  }
  if (inv.all && inv.verb != Verb::kCheck) return Status::Error("--all goes with check");
  if (inv.all_languages && inv.verb != Verb::kShow && inv.verb != Verb::kCheck) {
    return Status::Error("--all-languages goes with show and check");
  }
  if (inv.save && inv.verb != Verb::kImport) return Status::Error("--save goes with import");
  if (inv.tidy && inv.verb != Verb::kSet) return Status::Error("--tidy goes with set");
  // Checked through seen, because an OtherLanguages value is stored whenever the option is given.
  // import without --save is refused here. Other commands that have --save were already refused at
  // the --save check, so only set and import --save pass.
  if (seen.count("--also-languages") && inv.verb != Verb::kSet && !inv.save) {
    return Status::Error("--also-languages goes with set and import --save");
  }
  // --language names the language shown and edited; export-mod alone takes it more than once,
  // as the languages its mod is to hold.
  if (inv.verb != Verb::kExportMod && !inv.languages.empty()) {
    if (inv.languages.size() > 1) return Status::Error("--language is given twice");
    if (inv.all_languages) {
      return Status::Error("--language and --all-languages do not go together: --all-languages "
                           "shows every language");
    }
    // The single locale moves to inv.language and the list is cleared, so only export-mod ever
    // sees inv.languages.
    inv.language = inv.languages.front();
    inv.languages.clear();
  }
  // These three only shape the mod that export-mod writes.
  if ((inv.mod_name || inv.author || inv.strict) && inv.verb != Verb::kExportMod) {
    return Status::Error("--mod-name, --author and --strict go with export-mod");
  }
  if (inv.replace && inv.verb != Verb::kExportMod && inv.verb != Verb::kImport) {
    return Status::Error("--replace goes with export-mod and import");
  }
  // --as was already checked as an item name when read. Here it is only tied to import.
  if (inv.item_name && inv.verb != Verb::kImport) return Status::Error("--as goes with import");
  if (inv.package_encoding && inv.verb != Verb::kImport) {
    return Status::Error("--package-encoding goes with import");
  }
  // Reached only when every check passed. Fields not given keep their defaults.
  return inv;
}

}  // namespace varnelle::cli
