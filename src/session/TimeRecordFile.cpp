/*
 * Keeps the last version and the hint marks side by side in one dictionary. showGuide replaces
 * only the version, so a hint once marked stays marked after an app update. The hint methods work
 * in pairs: one asks whether the hint is due, the other writes 1 under the same key.
 */
#include "src/session/TimeRecordFile.h"

#include "kit/foundation/Bundle.h"
#include "src/session/PlistStore.h"

namespace client {

namespace {

const char* const kFile = "firstInStatus.plist";

bool hasKey(const char* key) { return PlistStore::readDict(kFile).has(key); }

// Hints are only recorded once the file exists (the first version check makes it).
void markShown(const char* key) { PlistStore::setValue(kFile, key, kit::Value(1)); }

}  // namespace

bool TimeRecordFile::showGuide() {
    const std::string current = kit::Bundle::main().shortVersion;
    auto stored = PlistStore::read(kFile);
    if (!stored) {
        PlistStore::write(kFile, kit::Value{{"Version", current}});
        return true;
    }
    kit::Value record = std::move(*stored);
    // With "1.0" stored and "1.1" running this is true; the version is then written, so the next
    // call gives false.
    bool firstRun = !record.has("Version") || record.get("Version").stringValue() != current;
    record["Version"] = current;
    PlistStore::write(kFile, std::move(record));
    return firstRun;
}

bool TimeRecordFile::showHighEditPostNotice() {
    const kit::Value record = PlistStore::readDict(kFile);
    // This hint goes by the value, the other two by the key alone: a stored 0 would still show
    // this one.
    return record.get("highEditPostNotice").integerValue() != 1;
}

void TimeRecordFile::highEditPostWrite() { markShown("highEditPostNotice"); }
bool TimeRecordFile::showLongPostNotice() { return !hasKey("longPostNotice"); }
void TimeRecordFile::highLongPostNotice() { markShown("longPostNotice"); }
bool TimeRecordFile::showRecommentPostWriteNotice() { return !hasKey("recommentPostWriteNotice"); }
void TimeRecordFile::recommentPostWriteNotice() { markShown("recommentPostWriteNotice"); }

}  // namespace client
