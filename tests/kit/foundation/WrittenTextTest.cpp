// Text as people paste it: line ends and tabs made one form, and every
// character that may not be kept named.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/WrittenText.h"

namespace kit {
namespace {

using Lines = WrittenText::Lines;

TEST(WrittenText, LineEndsAndTabsTakeOneForm) {
    struct Row {
        std::string pasted;
        Lines lines;
        std::string kept;
    };
    const Row rows[] = {
        {"一行\r\n两行\r\n", Lines::Many, "一行\n两行\n"},
        {"老式\r换行\r\r", Lines::Many, "老式\n换行\n\n"},
        {"\r\n\r\n", Lines::Many, "\n\n"},
        {"\n\r", Lines::Many, "\n\n"},
        {"下一行\u0085到了", Lines::Many, "下一行\n到了"},
        {"项目\t价格", Lines::Many, "项目\t价格"},
        {"项目\t价格", Lines::One, "项目 价格"},
        // A one-line text keeps its line ends, to be refused by name.
        {"a\r\nb\u0085", Lines::One, "a\r\nb\u0085"},
        {"\xEF\xBF\xBD坏字", Lines::Many, "\xEF\xBF\xBD坏字"},
        // Bytes that are not UTF-8 pass as they are, a line end after them too.
        {"\xFF\r\n", Lines::Many, "\xFF\n"},
        {"\xC2\r", Lines::Many, "\xC2\n"},
        {"", Lines::Many, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WrittenText::normalized(row.pasted, row.lines), row.kept) << row.pasted;
    }
}

TEST(WrittenText, WhatMayNotBeKeptIsNamed) {
    struct Row {
        std::string text;
        Lines lines;
        std::optional<std::string> refused;
    };
    const Row rows[] = {
        {"普通的话 😀 \xEF\xBF\xBD", Lines::One, std::nullopt},
        {"两行\n\t缩进", Lines::Many, std::nullopt},
        {std::string("a\0b", 3), Lines::Many, "U+0000"},
        {"\x1b[2J", Lines::Many, "U+001B"},
        {"\x1f", Lines::Many, "U+001F"},
        {"\x7f", Lines::Many, "U+007F"},
        {"a\nb", Lines::One, "U+000A"},
        {"a\tb", Lines::One, "U+0009"},
        {"a\rb", Lines::Many, "U+000D"},
        // C1: the first, a terminal's CSI, the last, and NEL where a text has one line.
        {"\u0080", Lines::Many, "U+0080"},
        {"x\u009B31m", Lines::Many, "U+009B"},
        {"\u009F", Lines::Many, "U+009F"},
        {"\u0085", Lines::One, "U+0085"},
        {"\u00A0", Lines::One, std::nullopt},
        // Not UTF-8: the first byte that starts no character.
        {"ok\xC3\x28", Lines::Many, "0xC3"},
        {"\xED\xA0\x80", Lines::Many, "0xED"},
        {"\xFF", Lines::One, "0xFF"},
        {"\x1b\xFF", Lines::One, "U+001B"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WrittenText::refused(row.text, row.lines), row.refused) << row.text;
    }
    EXPECT_EQ(WrittenText::codeName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace kit
