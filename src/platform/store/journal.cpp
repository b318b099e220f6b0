/*
 * Turns landed rows into journal lines, and at the next start reads such lines back into a store.
 * journalRows() and parseJournal() are the two directions of one format: encode() keeps spaces and
 * line ends out of names and texts, which lets the reader split lines and fields before decoding
 * them. applyJournal() does the file work: it reads the journal and the copy's number, has the
 * text parsed, checks that the entries join up with the copy, and only then touches the store.
 * Whatever the outcome, it then removes the journal file.
 */
#include "platform/store/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

namespace eng {

namespace {

constexpr std::string_view kHeader = "relic-journal 1";

// The space is outside this range, so an encoded name or text is always a single field.
bool plain(unsigned char c) { return c >= '!' && c <= '~' && c != '%'; }

// Appends to out without clearing it. The byte 0xC3 becomes %C3: the high half is 12, 'C', and the
// low half is 3. An empty text appends nothing, which fields() gives back as an empty last field.
void encode(const std::string& in, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : in) {
    if (plain(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Stricter than undoing encode() needs: a raw byte that encode() would have escaped makes the
// whole field invalid.
bool decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      if (!plain(static_cast<unsigned char>(in[i]))) return false;
      out.push_back(in[i]);
      continue;
    }
    // Both digits must lie within the field: for "%4" the index 2 is not below the size 2, so it
    // is refused, while "%41" gives 4 * 16 + 1 = 65, 'A'.
    int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// Succeeds only when the whole field is one number that fits T: "12x" stops early at the x, and
// 2147483648 overflows an int32_t. out may have changed even on false, as with "12x", so callers
// must not use it then.
template <typename T>
bool number(std::string_view s, T& out) {
  if (s.empty() || s[0] == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Splits a line at single spaces.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    size_t at = line.find(' ', from);
    // Two spaces in a row give an empty field, and an empty line gives one empty field, so f[0]
    // exists for every line. The views point into the caller's text.
    out.push_back(line.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// Bytes from 0x80 up pass, so UTF-8 text is accepted. The loop variable is unsigned because a
// signed one would make those bytes negative and so less than 0x20.
bool hasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool readWhole(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return false;
  }
  text = all.str();
  return true;
}

// The number the whole copy holds: 0 without a copied file; false for one that cannot be read
// or holds no number (one line of digits).
bool copiedNumber(const std::string& path, uint64_t& copied) {
  copied = 0;
  // With 0 every entry counts as newer than the copy, since parseJournal() refuses the number 0.
  if (path.empty() || ::access(path.c_str(), F_OK) != 0) return true;
  std::string text, error;
  if (!readWhole(path, text, error)) return false;
  std::string_view digits = text;
  // One line end is allowed: "7\n" reads as 7, but "7\n\n" is refused.
  if (!digits.empty() && digits.back() == '\n') digits.remove_suffix(1);
  return number(digits, copied);
}

}  // namespace

std::string journalRows(const LandedRows& rows) {
  std::string out;
  for (const auto* list : {&rows.keys, &rows.records}) {
    for (const StoreEntry& e : *list) {
      out.append(list == &rows.keys ? "key " : "record ");
      encode(e.key, out);
      if (e.kind == StoreKind::Int) {
        out.append(" int ").append(std::to_string(e.intValue));
      } else {
        out.append(" text ");
        encode(e.stringValue, out);
      }
      out.push_back('\n');
    }
  }
  return out;
}

ParsedJournal parseJournal(
    const std::string& text,
    const std::function<std::optional<StoreKind>(const std::string&)>& kindOf) {
  ParsedJournal result;
  // Gathered apart from the result, so a failure on a late line returns no entries from the lines
  // before it.
  std::vector<JournalEntry> entries;
  auto fail = [&](size_t line, const std::string& why) {
    result.error = "line " + std::to_string(line) + ": " + why;
    return result;
  };
  std::string_view rest = text;
  size_t lineNo = 0;
  // True between a seq line and its end line; rows are accepted only then, and go to the last
  // entry.
  bool open = false;
  while (!rest.empty()) {
    ++lineNo;
    size_t end = rest.find('\n');
    // A last line without its line end cannot be trusted even if it reads well: "key lvl int 12"
    // cut to "key lvl int 1" would give another value.
    if (end == std::string_view::npos) return fail(lineNo, "cut off before its end");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (lineNo == 1) {
      if (line != kHeader) return fail(lineNo, "not a journal this build reads");
      continue;
    }
    std::vector<std::string_view> f = fields(line);
    if (f[0] == "seq" || f[0] == "end") {
      uint64_t seq = 0;
      if (f.size() != 2 || !number(f[1], seq) || seq == 0)
        return fail(lineNo, "a commit's number out of shape");
      if (f[0] == "seq") {
        if (open)
          return fail(lineNo, "commit " + std::to_string(entries.back().seq) + " has no end");
        // The first entry may have any number but 0; whether it joins up with the copy is for
        // applyJournal() to check.
        if (!entries.empty() && seq != entries.back().seq + 1)
          return fail(lineNo, "commit " + std::to_string(seq) + " does not follow commit " +
                                  std::to_string(entries.back().seq));
        entries.push_back(JournalEntry{seq, {}});
        open = true;
      } else {
        if (!open || entries.back().seq != seq)
          return fail(lineNo, "an end of commit " + std::to_string(seq) + " that was not begun");
        open = false;
      }
      continue;
    }
    if (f[0] != "key" && f[0] != "record") return fail(lineNo, "not a line of a journal");
    if (!open) return fail(lineNo, "a row outside a commit");
    StoreEntry e;
    if (f.size() != 4 || !decode(f[1], e.key) || e.key.empty())
      return fail(lineNo, "a row out of shape");
    if (f[2] == "int") {
      if (!number(f[3], e.intValue)) return fail(lineNo, "not a 32-bit integer: " + e.key);
      e.kind = StoreKind::Int;
    } else if (f[2] == "text") {
      if (!decode(f[3], e.stringValue) || hasControl(e.stringValue))
        return fail(lineNo, "a text a store cannot hold: " + e.key);
      e.kind = StoreKind::String;
    } else {
      return fail(lineNo, "a row of no known kind: " + e.key);
    }
    const bool isKey = f[0] == "key";
    // Only keys have an expected kind. A key for which kindOf gives none is accepted as written,
    // as is every key when no kindOf is set.
    if (isKey && kindOf)
      if (std::optional<StoreKind> want = kindOf(e.key); want && *want != e.kind)
        return fail(lineNo, "a value of the other kind for " + e.key);
    LandedRows& rows = entries.back().rows;
    (isKey ? rows.keys : rows.records).push_back(std::move(e));
  }
  if (lineNo == 0) return fail(1, "empty");
  // Complete lines are not enough: a journal that stops between two rows of a commit is refused
  // here.
  if (open) return fail(lineNo, "commit " + std::to_string(entries.back().seq) + " has no end");
  result.entries = std::move(entries);
  return result;
}

void applyJournal(ProgressStore& store, const std::string& journalPath,
                  const std::string& copiedPath,
                  const std::function<std::optional<StoreKind>(const std::string&)>& kindOf,
                  std::vector<std::string>& warnings) {
  if (journalPath.empty() || ::access(journalPath.c_str(), F_OK) != 0) return;
  auto skipped = [&](const std::string& why) {
    warnings.push_back("the progress journal " + journalPath + " was not applied (" + why +
                       "); the progress is as the browser's last whole copy left it");
  };
  std::string text, error;
  uint64_t copied = 0;
  ParsedJournal parsed;
  // The first check that fails gives the one warning, and the store is written only in the last
  // branch. With the copy at 5, entries 4 to 7 pass, and 6 and 7 are applied; entries starting at
  // 8 are refused. If no entry is above 5, nothing is written.
  if (!readWhole(journalPath, text, error)) {
    skipped(error);
  } else if (!copiedNumber(copiedPath, copied)) {
    // Without the copy's number the journal's stale entries cannot be told from the new ones,
    // and applying a stale one would take values back.
    skipped(copiedPath + " does not hold a commit's number");
  } else if (parsed = parseJournal(text, kindOf); !parsed.error.empty()) {
    skipped(parsed.error);
  } else if (auto first = std::find_if(parsed.entries.begin(), parsed.entries.end(),
                                       [&](const JournalEntry& e) { return e.seq > copied; });
             first != parsed.entries.end() && first->seq != copied + 1) {
    // Without the commits between, the later ones would leave some of their keys new and the
    // missing commits' keys old.
    skipped("the whole copy holds commit " + std::to_string(copied) +
            " and the journal begins at " + std::to_string(first->seq));
  } else {
    StoreGroup group(store);
    // Entries go in rising order, so a key that several of them hold ends with the value of the
    // last.
    for (const JournalEntry& entry : parsed.entries) {
      if (entry.seq <= copied) continue;  // the whole copy holds it already
      for (const StoreEntry& e : entry.rows.keys) {
        if (e.kind == StoreKind::Int)
          store.setInt(e.key, e.intValue);
        else
          store.setString(e.key, e.stringValue);
      }
      for (const StoreEntry& e : entry.rows.records) {
        if (e.kind == StoreKind::Int)
          store.setRecordInt(e.key, e.intValue);
        else
          store.setRecordString(e.key, e.stringValue);
      }
    }
  }
  // Reached after a refusal too, so a refused journal is not tried again at the next start. A file
  // that is already gone is no failure.
  if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
    warnings.push_back("cannot remove the progress journal " + journalPath + ": " +
                       std::strerror(errno));
}

}  // namespace eng
