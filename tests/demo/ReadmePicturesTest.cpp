// The pictures of the README (docs/readme) and of its pages (docs) still
// show what their screens show: each script that takes them runs again, and
// every kept picture's texts and pixels are compared with the screen's.  A
// date or a clock on a screen is left out of both, since it moves with the
// day the run starts, and so is the band where a view flies (a live room's
// comments).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/media/ImageCodec.h"
#include "kit/testing/Query.h"
#include "kit/ui/View.h"
#include "tests/demo/ScriptShellTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

const char* const kRetake = "scripts/readme-pictures.sh";
constexpr double kScale = 2;

// A demo script and the folder whose pictures it takes.  A script's other
// pictures (steps nobody shows) are not kept, and its run ends with the
// last picture the folder keeps.  scripts/readme-pictures.sh takes the
// same ones again, with one "take SCRIPT FOLDER" line for each.
struct Pictures {
    const char* script;
    const char* folder;
};

const Pictures kPictures[] = {
    {"pictures", "docs/readme"}, {"live", "docs/readme"},    {"pictures", "docs"}, {"topics", "docs"},
    {"rankings", "docs"},        {"favourites", "docs"},     {"notices", "docs"},  {"imagenews", "docs"},
    {"search", "docs"},          {"tour", "docs"},
};

void PrintTo(const Pictures& entry, std::ostream* out) { *out << "demo/" << entry.script << ".txt into " << entry.folder; }

std::string sourceTree() { return kit::testsupport::FoundationTest::sourceRoot(); }

bool kept(const Pictures& entry, const std::string& picture) {
    return std::filesystem::is_regular_file(sourceTree() + "/" + entry.folder + "/" + picture);
}

// The pictures the script takes, in order.
std::vector<std::string> picturesOf(const std::string& scriptText) {
    std::vector<std::string> out;
    std::istringstream in(scriptText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("png ", 0) == 0) out.push_back(line.substr(4));
    }
    return out;
}

// Dates and times of day, as the screens write them ("12-16", "2026-12-16",
// "12月16日", "2026.12.16", "09:30"), not price ranges ("10-15万") or
// figures ("7.2").  The pattern reads bytes, so each Chinese character
// stands alone in a group.
const std::regex& datePattern() {
    static const std::regex pattern(
        R"((?:\d{4}(?:-|年))?\d{1,2}(?:-|月)\d{1,2}(?:日)?(?!\d|万)|\d{4}\.\d{1,2}\.\d{1,2}|\d{1,2}:\d{2})");
    return pattern;
}

std::string withoutDates(const std::string& text) { return std::regex_replace(text, datePattern(), "<date>"); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(withoutDates(line));
    return out;
}

// The first lines where the kept texts and today's part ways.
std::string textDifference(const std::string& kept, const std::string& now) {
    const auto a = lines(kept), b = lines(now);
    std::string out;
    int shown = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
        const std::string was = i < a.size() ? a[i] : "(nothing)";
        const std::string is = i < b.size() ? b[i] : "(nothing)";
        if (was == is) continue;
        out += "    line " + std::to_string(i + 1) + ": the picture shows \"" + was + "\", the screen \"" + is + "\"\n";
        ++shown;
    }
    return out;
}

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Pixels that differ outside the boxes left out, and where the first is.
std::string pixelDifference(const kit::Image& kept, const kit::Image& now, const std::vector<Box>& aside) {
    if (kept.pixelWidth() != now.pixelWidth() || kept.pixelHeight() != now.pixelHeight()) {
        return "    the picture is " + std::to_string(kept.pixelWidth()) + "x" + std::to_string(kept.pixelHeight()) +
               " pixels, the screen " + std::to_string(now.pixelWidth()) + "x" + std::to_string(now.pixelHeight()) + "\n";
    }
    long differing = 0;
    int firstX = -1, firstY = -1;
    const std::size_t rowBytes = std::size_t(now.pixelWidth()) * 4;
    for (int y = 0; y < now.pixelHeight(); ++y) {
        // Most rows are alike whole: only a row that differs is gone over a pixel at a time.
        const std::size_t row = std::size_t(y) * rowBytes;
        if (std::memcmp(kept.pixels().data() + row, now.pixels().data() + row, rowBytes) == 0) continue;
        for (int x = 0; x < now.pixelWidth(); ++x) {
            if (std::any_of(aside.begin(), aside.end(), [&](const Box& b) { return b.holds(x, y); })) continue;
            const std::size_t at = (std::size_t(y) * now.pixelWidth() + x) * 4;
            if (!std::equal(kept.pixels().begin() + long(at), kept.pixels().begin() + long(at + 4),
                            now.pixels().begin() + long(at))) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing == 0) return "";
    return "    " + std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ")\n";
}

class ReadmePicturesTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<Pictures> {
protected:
    // The boxes, in picture pixels, of what differs from run to run: views
    // that show a date or a time, and the bands views fly in.
    std::vector<Box> unsteady() {
        std::vector<Box> boxes;
        auto views = shell->driver().findIf(
            [](kit::View& v) { return std::regex_search(kit::testing::shownText(v), datePattern()); });
        for (const auto& view : views) {
            const kit::Rect r = view->frameInWindow();
            boxes.push_back(Box{int(std::floor(r.x * kScale)), int(std::floor(r.y * kScale)),
                                int(std::ceil((r.x + r.width) * kScale)), int(std::ceil((r.y + r.height) * kScale))});
        }
        // A view flying across the screen (a room's comments, whose start
        // follows the chat's real delivery) stands elsewhere in every run:
        // the whole band it flies in is left out.
        auto flying = shell->driver().findIf([](kit::View& v) { return v.presentation().center != v.center(); }, true);
        for (const auto& view : flying) {
            const auto parent = view->superview();
            const double top = (parent ? parent->frameInWindow().y : 0) + view->presentation().center.y -
                               view->presentation().size.height / 2;
            boxes.push_back(Box{0, int(std::floor(top * kScale)), 1 << 20,
                                int(std::ceil((top + view->presentation().size.height) * kScale))});
        }
        return boxes;
    }
};

TEST_P(ReadmePicturesTest, EachPictureShowsWhatItsScreenShows) {
    const Pictures& entry = GetParam();
    const std::string name = std::string(entry.script) + ".txt";
    const std::string text = scriptText(name);
    const std::string taken = home() + "/taken";
    const std::string keptIn = sourceTree() + "/" + entry.folder;
    const std::string now = (std::filesystem::temp_directory_path() / "vantrel-readme-pictures").string();
    std::size_t left = 0;
    for (const std::string& picture : picturesOf(text)) left += kept(entry, picture);
    ASSERT_GT(left, 0u) << name << " takes no picture that " << entry.folder << " keeps";
    DemoShell::Options options;
    options.liveServers = name == "live.txt";
    options.home = home();
    options.picturesDir = taken;
    copySeededStore(backend::BackendServer::databaseIn(home()));
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();

    std::istringstream script(text);
    std::ostringstream out;
    std::string line, stale;
    while (left > 0 && std::getline(script, line)) {
        ASSERT_NE(shell->execute(line, out), DemoShell::Outcome::Failed) << line << "\n" << lastOf(out.str());
        if (line.rfind("png ", 0) != 0) continue;
        const std::string picture = line.substr(4);
        if (!kept(entry, picture)) continue;
        --left;
        const std::string texts = DemoShell::textsPath(picture);
        std::string differences = textDifference(kit::file::read(keptIn + "/" + texts).value_or(""),
                                                 kit::file::read(taken + "/" + texts).value_or(""));
        const auto keptImage = kit::ImageCodec::decode(kit::file::read(keptIn + "/" + picture).value_or(""));
        const auto nowImage = kit::ImageCodec::decode(kit::file::read(taken + "/" + picture).value_or(""));
        if (!keptImage || !nowImage) {
            differences += "    the picture cannot be read\n";
        } else {
            differences += pixelDifference(*keptImage, *nowImage, unsteady());
        }
        if (differences.empty()) continue;
        stale += std::string(entry.folder) + "/" + picture + " no longer shows its screen:\n" + differences;
        std::error_code ec;
        std::filesystem::create_directories(now, ec);
        for (const std::string& file : {picture, texts}) {
            std::filesystem::copy_file(taken + "/" + file, now + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
    EXPECT_TRUE(stale.empty()) << stale << "The screens as they are now are in " << now
                               << ".\nTake the pictures again with " << kRetake
                               << " and look at each before committing them.";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReadmePicturesTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Pictures>& info) {
                             std::string folder = info.param.folder;
                             for (char& c : folder) {
                                 if (c == '/') c = '_';
                             }
                             return folder + "_" + info.param.script;
                         });

// Every picture under docs/ is one a script of the table takes, and the
// retake script takes each entry again.
TEST(ReadmePicturesTableTest, EveryKeptPictureIsTakenAgainAndChecked) {
    const std::string retake = kit::file::read(sourceTree() + "/" + kRetake).value_or("");
    std::set<std::string> checked;
    for (const Pictures& entry : kPictures) {
        EXPECT_NE(retake.find(std::string("take ") + entry.script + " " + entry.folder + "\n"), std::string::npos)
            << kRetake << " does not take " << entry.script << " into " << entry.folder;
        const std::string text = kit::file::read(sourceTree() + "/demo/" + entry.script + ".txt").value_or("");
        EXPECT_FALSE(text.empty()) << entry.script;
        for (const std::string& picture : picturesOf(text)) {
            if (kept(entry, picture)) checked.insert(std::string(entry.folder) + "/" + picture);
        }
    }
    std::size_t seen = 0;
    for (const char* folder : {"docs", "docs/readme"}) {
        for (const auto& file : std::filesystem::directory_iterator(sourceTree() + "/" + folder)) {
            if (file.path().extension() != ".png") continue;
            ++seen;
            const std::string picture = std::string(folder) + "/" + file.path().filename().string();
            EXPECT_TRUE(checked.count(picture)) << picture << " is taken by no script of the table";
            EXPECT_TRUE(std::filesystem::is_regular_file(sourceTree() + "/" + DemoShell::textsPath(picture)))
                << picture << " keeps no texts beside it";
        }
    }
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace client
