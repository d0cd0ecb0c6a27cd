/*
 * Keeps the program's locale code and its translation tables, and translates English text by them.
 * The locale is detected once, on first use, from the collation category; set_locale can replace
 * it. add_translations reads tables from text, splits them into blocks keyed by the English line,
 * and stores each other language's line through add_translation. translate looks the text up under
 * the current code and falls back to the English. When debug logging is on, it reports each
 * missing text once per locale.
 */
#include "kimbly/localization.hpp"

#include <clocale>
#include <map>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <pakko/utf8.hpp>

#include "kimbly/logger.hpp"
#include "kimbly/panic.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::localization {
namespace {

constexpr std::string_view TARGET = "kimbly::localization";

// A value together with the mutex that every read and write of it in this file takes first.
template <class T>
struct Guarded {
    std::mutex mutex;
    T value;
};

using TextMap = std::map<std::string, std::string, std::less<>>;

std::string detect_locale() {
    // The collation category only: changing the numeric category would change
    // how every number in the program is parsed and printed.
    const char* name = std::setlocale(LC_COLLATE, "");
    std::optional<std::string_view> detected;
    // A missing name, or one that is not valid UTF-8, counts as none and becomes "en".
    if (name != nullptr && pakko::is_utf8(name)) detected = name;
    if (detected) {
        logger::trace(TARGET, "Detected locale: Some({})", quoted_text(*detected));
    } else {
        logger::trace(TARGET, "Detected locale: None");
    }
    std::string code = detail::locale_code_from_name(detected);
    logger::trace(TARGET, "Using locale: {}", quoted_text(code));
    return code;
}

Guarded<std::string>& LOCALE() {
    // Detected on first use; the language runs a static's initialization once, even when threads
    // race to it.
    static Guarded<std::string> locale{{}, detect_locale()};
    return locale;
}

Guarded<std::map<std::string, TextMap, std::less<>>>& TRANSLATIONS() {
    static Guarded<std::map<std::string, TextMap, std::less<>>> translations;
    return translations;
}

Guarded<std::map<std::string, std::set<std::string, std::less<>>, std::less<>>>&
REPORTED_UNTRANSLATED() {
    static Guarded<std::map<std::string, std::set<std::string, std::less<>>, std::less<>>> reported;
    return reported;
}

// One block of a translation table: locale code -> text.
void end_block(TextMap& block) {
    // Consecutive blank lines leave an empty block, which is skipped.
    if (block.empty()) return;
    const auto english = block.find("en");
    // Each block needs an "en" line, since it is the key under which the other lines are stored.
    if (english == block.end()) kimbly::panic("Expected english source for translation");
    for (const auto& [code, text] : block) {
        if (code != "en") add_translation(code, english->second, text);
    }
    // Cleared so that the next block starts empty.
    block.clear();
}

}  // namespace

namespace detail {
std::string locale_code_from_name(std::optional<std::string_view> name) {
    // Keeps at most the first two bytes, stepping by whole UTF-8 characters, and lowers ASCII
    // capitals. Example: "de_DE.UTF-8" steps over 'd' and 'e', stops before '_' and gives "de";
    // "C" gives "c"; an empty name gives an empty code.
    if (!name || !pakko::is_utf8(*name)) return "en";
    std::size_t end = 0;
    while (end < name->size()) {
        const std::size_t next = end + pakko::utf8_part_at(*name, end).length;
        if (next > 2) break;
        end = next;
    }
    std::string code(name->substr(0, end));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}
}  // namespace detail

void set_locale(std::string_view code) {
    auto& locale = LOCALE();
    std::lock_guard lock(locale.mutex);
    locale.value = std::string(code);
}

void add_translation(std::string_view locale, std::string_view english,
                     std::string_view translated) {
    auto& translations = TRANSLATIONS();
    std::lock_guard lock(translations.mutex);
    // A locale's table is made with its first translation; a later pair for the same English text
    // replaces the earlier one.
    auto entry = translations.value.find(locale);
    if (entry == translations.value.end()) {
        entry = translations.value.emplace(std::string(locale), TextMap{}).first;
    }
    entry->second.insert_or_assign(std::string(english), std::string(translated));
}

void add_translations(std::string_view table) {
    TextMap block;
    std::size_t start = 0;
    // Lines are code=text, split at the first '=', and a blank line ends a block. Example:
    // "en=Save\nde=Speichern\n\n" stores "Speichern" for "Save" under "de".
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(start, end - start);
        start = end + 1;
        // A trailing carriage return is dropped, so tables with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) {
            end_block(block);
            continue;
        }
        const std::size_t equals = line.find('=');
        // A non-blank line without '=' stops the program.
        if (equals == std::string_view::npos) kimbly::panic("Failed to parse translations");
        block.insert_or_assign(std::string(line.substr(0, equals)),
                               std::string(line.substr(equals + 1)));
    }
    // The last block needs no blank line after it.
    end_block(block);
}

std::string translate(std::string_view english) {
    auto& translations = TRANSLATIONS();
    // Both locks are held for the whole lookup, the translations' lock first; set_locale takes
    // only the locale's lock.
    std::lock_guard translations_lock(translations.mutex);
    auto& locale = LOCALE();
    std::lock_guard locale_lock(locale.mutex);
    // English needs no table.
    if (locale.value == "en") return std::string(english);
    if (const auto table = translations.value.find(locale.value);
        table != translations.value.end()) {
        if (const auto text = table->second.find(english); text != table->second.end()) {
            return text->second;
        }
    }
    // Missing texts are recorded only while debug logging is on for this target. emplace reports a
    // repeat as false, so each text is logged once per locale.
    if (logger::enabled(logger::Level::Debug, TARGET)) {
        auto& reported = REPORTED_UNTRANSLATED();
        std::lock_guard reported_lock(reported.mutex);
        auto texts = reported.value.find(locale.value);
        if (texts == reported.value.end()) {
            texts = reported.value.emplace(locale.value, std::set<std::string, std::less<>>{}).first;
        }
        if (texts->second.emplace(english).second) {
            logger::debug(TARGET, "{} not translated to {}", quoted_text(english), quoted_text(locale.value));
        }
    }
    return std::string(english);
}

}  // namespace kimbly::localization
