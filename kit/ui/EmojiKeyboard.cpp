/*
 * Builds one button for each emoji plus a delete key and lays them out in a grid of eight columns.
 * Taps do not go through the view: each key's own closure finds the text being edited and types or
 * deletes there. keys_ keeps the buttons in title order, which both the grid positions and
 * keyFor() rely on.
 */
#include "kit/ui/EmojiKeyboard.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextEntry.h"

namespace kit {

namespace {
constexpr int kEmojiColumns = 8;
constexpr double kEmojiKeyHeight = 40;
}  // namespace

const std::vector<std::string>& EmojiKeyboard::emoji() {
    static const std::vector<std::string> all{
        "😀", "😁", "😂", "🤣", "😃", "😄", "😅", "😆", "😉", "😊", "😋", "😎", "😍", "😘", "🙂", "🤗",
        "🤔", "😐", "😑", "😶", "🙄", "😏", "😣", "😥", "😮", "😯", "😪", "😫", "😴", "😌", "😛", "😜",
        "😝", "😒", "😔", "😢", "😭", "😱", "😳", "👍", "👏", "🙏", "💪", "👌", "❤️", "🔥", "🎉"};
    return all;
}

EmojiKeyboard::EmojiKeyboard() {
    backgroundColor = Color::rgb(245, 245, 245);
    std::vector<std::string> titles = emoji();
    titles.emplace_back(kDeleteKey);
    for (const std::string& title : titles) {
        auto key = std::make_shared<Button>();
        key->setTitle(title);
        key->titleLabel()->font = Font::system(title == kDeleteKey ? 20 : 24);
        key->setTitleColor(Color::rgb(51, 51, 51));
        const bool erase = title == kDeleteKey;
        // The input is looked up at each tap, not kept, so the same keys follow the editing from
        // one input to another; with none being edited the tap does nothing.
        key->addTarget(key.get(), ControlEvent::TouchUpInside, [erase, title] {
            TextEntry entry(TextEntry::editing().get());
            if (!entry) return;
            if (erase) {
                entry.deleteBackward();
            } else {
                entry.type(title);
            }
        });
        addSubview(key);
        keys_.push_back(key);
    }
    const double w = Screen::main().width;
    setFrame({0, 0, w, Keyboard::height()});
    layoutSubviews();
}

void EmojiKeyboard::layoutSubviews() {
    const double w = bounds().width / kEmojiColumns;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Keys fill row by row: the delete key, index 47 after 47 emoji, lands in row 5, column 7,
        // at y = 6 + 5 * 40 = 206.
        const auto row = static_cast<double>(i / kEmojiColumns), column = static_cast<double>(i % kEmojiColumns);
        keys_[i]->setFrame({column * w, 6 + row * kEmojiKeyHeight, w, kEmojiKeyHeight});
    }
}

std::shared_ptr<Button> EmojiKeyboard::keyFor(const std::string& e) const {
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return k->currentTitle() == e; });
    return it == keys_.end() ? nullptr : *it;
}

}  // namespace kit
