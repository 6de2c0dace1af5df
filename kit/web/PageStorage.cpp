/*
 * Gives a page's scripts localStorage and sessionStorage. A script's property access or method
 * call goes through a proxy to a backend: the local one calls the storage natives, which find the
 * page's origin and reach the environment's PageStorage, while the session one stays in a map
 * inside the script. PageStorage loads an origin on first use, answers from memory and marks
 * changes dirty. A timer on the main run loop then copies dirty origins into the Writer, whose
 * background job puts them on disk. The Writer's mutex guards only its queue and its writing flag,
 * so the job works on copies and never touches the origins themselves.
 */
#include "kit/web/PageStorage.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/net/UrlParts.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"

namespace kit {

namespace {
// Writes of the items follow changes by at least this much of the app's clock.
constexpr double kPageStorageWriteSeconds = 1;
}  // namespace

PageStorage& PageStorage::current() { return Environment::current().get<PageStorage>(); }

// The origins' items waiting to be written, each origin's newest, written
// on the background pool by one job at a time.
struct PageStorage::Writer {
    std::mutex mutex;
    std::condition_variable idle;
    // A later put for the same file replaces the earlier one, so states in between may never reach
    // the disk.
    std::map<std::string, std::map<std::string, std::string>> waiting;  // by file
    // True from before a job is posted until its drain finds nothing waiting; whoever sets it must
    // then call drain, or the destructor would wait forever.
    bool writing = false;

    void put(const std::string& file, std::map<std::string, std::string> items) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting[file] = std::move(items);
    }
    // Writes what waits until none does.
    void drain() {
        for (;;) {
            std::map<std::string, std::string> items;
            std::string file;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The empty check and the clearing of the flag share one lock with put. Items
                // queued before it are taken by this drain, and a writeDirty after it sees the
                // flag down and posts a new job.
                if (waiting.empty()) {
                    writing = false;
                    idle.notify_all();
                    return;
                }
                // The entry is moved out and erased under the lock but written after it is
                // released, so put never waits for the disk.
                file = waiting.begin()->first;
                items = std::move(waiting.begin()->second);
                waiting.erase(waiting.begin());
            }
            write(file, items);
        }
    }
    static void write(const std::string& file, const std::map<std::string, std::string>& items) {
        Value all = Value::dict();
        for (const auto& [k, v] : items) all.dict_()[k] = Value(v);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        auto written = json::write(all, false);
        // A failed write is only logged. The origin's dirty flag was cleared when its items were
        // queued, so they go out again with its next change.
        if (!written || !file::writeAtomically(file, *written, 0600)) log::printf("Web storage: could not write %s", file.c_str());
    }
};

PageStorage::~PageStorage() {
    // No writer exists until the first timed write, yet the code below needs its mutex even when
    // nothing is dirty.
    if (!writer_) writer_ = std::make_shared<Writer>();
    for (auto& [name, o] : origins_) {
        if (o.dirty) writer_->put(o.file, itemsOf(o));
    }
    // The write under way ends first; what is left is written here.
    std::unique_lock<std::mutex> lock(writer_->mutex);
    // A job still running may take the items just queued as well; the drain below then finds
    // nothing and returns at once. Waiting first keeps two drains from writing the same file out
    // of order.
    writer_->idle.wait(lock, [this] { return !writer_->writing; });
    writer_->writing = true;
    lock.unlock();
    writer_->drain();
}

std::map<std::string, std::string> PageStorage::itemsOf(const Origin& o) {
    std::map<std::string, std::string> items;
    // Both maps sort by key, so each item belongs at the end and the hint spares a search. Units
    // are not stored; they are counted again on loading.
    for (const auto& [k, item] : o.items) items.emplace_hint(items.end(), k, item.value);
    return items;
}

std::string PageStorage::fileOf(const std::string& origin) {
    // The digest turns an origin, with its slashes and colon, into a plain file name. Changing
    // this path or the digest would leave items already stored unfound.
    return Sandbox::library() + "/WebStorage/" + digest::md5Hex(origin) + ".json";
}

PageStorage::Origin& PageStorage::origin(const std::string& name) {
    auto it = origins_.find(name);
    if (it != origins_.end()) return it->second;
    // The entry is made before the file is read and stays even when nothing loads, so the file is
    // read once per origin. References to map entries stay valid as other origins are added.
    Origin& o = origins_[name];
    o.file = fileOf(name);
    // A file that is missing, hostile or past the quota reads as no items.
    if (auto text = file::read(o.file)) {
        if (auto v = json::parse(*text); v && v->isDict()) {
            for (const auto& [k, value] : v->dict_()) {
                if (!value.isString()) continue;
                // Counted in UTF-16 code units, the measure of a script string's length, so that
                // loaded items and items set by scripts add up alike.
                const std::size_t units = text::utf16Length(k) + text::utf16Length(value.stringValue());
                // Loading stops at the first item that would pass the quota and keeps those before
                // it. Nothing is marked dirty, so the file stays as it is until the next change.
                if (o.units + units > kQuotaUnits) break;
                o.items[k] = {value.stringValue(), units};
                o.units += units;
            }
        }
    }
    return o;
}

std::optional<std::string> PageStorage::get(const std::string& name, const std::string& key) {
    Origin& o = origin(name);
    auto it = o.items.find(key);
    if (it == o.items.end()) return std::nullopt;
    return it->second.value;
}

bool PageStorage::set(const std::string& name, const std::string& key, const std::string& value, std::size_t units) {
    Origin& o = origin(name);
    auto it = o.items.find(key);
    const std::size_t before = it == o.items.end() ? 0 : it->second.units;
    // The replaced item's units come off first; they are part of the total, so the subtraction
    // cannot wrap. With 2621430 units held and an old item of 20, a new one of 30 gives exactly
    // 2621440 and is taken, while 31 is refused with nothing changed.
    if (o.units - before + units > kQuotaUnits) return false;
    o.units = o.units - before + units;
    o.items[key] = {value, units};
    changed(o);
    return true;
}

void PageStorage::remove(const std::string& name, const std::string& key) {
    Origin& o = origin(name);
    auto it = o.items.find(key);
    // Removing a key that is not there leaves the origin clean, so no write follows.
    if (it == o.items.end()) return;
    o.units -= it->second.units;
    o.items.erase(it);
    changed(o);
}

void PageStorage::clear(const std::string& name) {
    Origin& o = origin(name);
    if (o.items.empty()) return;
    o.items.clear();
    o.units = 0;
    changed(o);
}

std::vector<std::string> PageStorage::keys(const std::string& name) {
    std::vector<std::string> out;
    // Keys come in the map's sorted order, not the order they were set, so an index given to
    // key(i) holds between calls while the items stay the same.
    for (const auto& [k, item] : origin(name).items) out.push_back(k);
    return out;
}

void PageStorage::changed(Origin& o) {
    o.dirty = true;
    // One timer serves all origins: changes made while it is pending are picked up by the same
    // writeDirty.
    if (writePending_) return;
    writePending_ = true;
    // After a write at 100.0, a change at 100.3 waits 0.7 seconds and one at 105 waits none. The
    // far negative start value of lastWrite_ lets the first change go without waiting.
    const double wait = std::max(0.0, lastWrite_ + kPageStorageWriteSeconds - Clock::now());
    RunLoop::main().schedule(wait, [this] { writeDirty(); });
}

void PageStorage::writeDirty() {
    writePending_ = false;
    lastWrite_ = Clock::now();
    if (!writer_) writer_ = std::make_shared<Writer>();
    for (auto& [name, o] : origins_) {
        if (!o.dirty) continue;
        o.dirty = false;
        // itemsOf makes a full copy, so scripts can go on changing the origin while the job
        // writes.
        writer_->put(o.file, itemsOf(o));
    }
    std::lock_guard<std::mutex> lock(writer_->mutex);
    // A running drain will take what was just queued, so no second job is posted.
    if (writer_->writing || writer_->waiting.empty()) return;
    writer_->writing = true;
    // The job shares ownership of the writer, not of this PageStorage. The flag is raised before
    // posting, so a job that has not started yet already counts as running.
    dispatch::background([writer = writer_] { writer->drain(); });
}

namespace {

// The page's origin, or nullopt (refused) for one without a host.
std::optional<std::string> storageOrigin(PageContext& page) {
    auto parts = UrlParts::parse(page.pageAddress());
    // An origin written as "null" is the opaque one, which has no identity of its own; accepting
    // it would make unrelated pages share one store.
    if (!parts || parts->origin() == "null") return std::nullopt;
    return parts->origin();
}

// What a storage call of the page's local storage takes: its origin and
// the key (null when the page has no origin: the script throws).
bool storageGet(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    // Set first, so that a page without an origin, a key that cannot be taken and a missing item
    // all read as null.
    args.rval().setNull();
    auto origin = storageOrigin(page);
    // One UTF-16 code unit takes at most three bytes in UTF-8, so this bound leaves room for any
    // key that fits the quota.
    auto key = boundedStr(cx, args.get(0), PageStorage::kQuotaUnits * 3);
    if (!origin || !key) return true;
    auto value = PageStorage::current().get(*origin, *key);
    return value ? setString(cx, args.rval(), *value) : true;
}

// Sets an item: "ok", "quota" when the origin would pass its quota, or
// "origin" for a page with no origin.
bool storageSet(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto origin = storageOrigin(page);
    if (!origin) return setString(cx, args.rval(), "origin");
    // Measured on the script's values before either is copied, so an item too large by itself is
    // refused without the cost of its copy. Key "theme" with value "dark" counts 5 + 4 = 9 units.
    const std::size_t units = lengthOf(args.get(0)) + lengthOf(args.get(1));
    auto key = units <= PageStorage::kQuotaUnits ? boundedStr(cx, args.get(0), PageStorage::kQuotaUnits * 3) : std::nullopt;
    auto value = key ? boundedStr(cx, args.get(1), PageStorage::kQuotaUnits * 3) : std::nullopt;
    // An empty key or value here stands for one that was too long or could not be taken; it is
    // reported to the script as a passed quota, which it throws as QuotaExceededError.
    if (!key || !value || !PageStorage::current().set(*origin, *key, *value, units)) {
        page.refuseOnce("storage", "a stored item past the origin's " + std::to_string(PageStorage::kQuotaUnits) + " code units");
        return setString(cx, args.rval(), "quota");
    }
    return setString(cx, args.rval(), "ok");
}

bool storageRemove(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto origin = storageOrigin(page);
    auto key = boundedStr(cx, args.get(0), PageStorage::kQuotaUnits * 3);
    if (origin && key) PageStorage::current().remove(*origin, *key);
    return true;
}

bool storageClear(JSContext*, JS::CallArgs&, PageContext& page) {
    if (auto origin = storageOrigin(page)) PageStorage::current().clear(*origin);
    return true;
}

bool storageKeys(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto origin = storageOrigin(page);
    if (!origin) return true;
    return setStrings(cx, args.rval(), PageStorage::current().keys(*origin));
}

bool storageQuota(JSContext*, JS::CallArgs& args, PageContext&) {
    // The script reads the limit from here for its session items, so both storages keep to one
    // constant.
    args.rval().setNumber(double(PageStorage::kQuotaUnits));
    return true;
}

// The script calls these by name on n, so a renamed entry must be renamed there too. The first
// number is the argument count the function reports as its length.
const JSFunctionSpec kPageStorageNatives[] = {
    JS_FN("storageGet", pageNative<storageGet>, 1, 0),
    JS_FN("storageSet", pageNative<storageSet>, 2, 0),
    JS_FN("storageRemove", pageNative<storageRemove>, 1, 0),
    JS_FN("storageClear", pageNative<storageClear>, 0, 0),
    JS_FN("storageKeys", pageNative<storageKeys>, 0, 0),
    JS_FN("storageQuota", pageNative<storageQuota>, 0, 0),
    JS_FS_END};

// Storage: local (the origin's, through the app) and session (the page's
// own, gone with it, under the same quota).  Items read and written as
// methods or as named properties.
constexpr const char* kPageStorageScript = R"JS(
const quotaUnits = n.storageQuota();
const storageBackend = Symbol("storage");
function quotaExceeded() { return new DOMException("Setting the value exceeded the quota.", "QuotaExceededError"); }
const localBackend = {
  get(k) { return n.storageGet(k); },
  set(k, v) {
    const r = n.storageSet(k, v);
    if (r === "quota") throw quotaExceeded();
    if (r === "origin") throw new DOMException("Storage is disabled inside a page without an origin.", "SecurityError");
  },
  remove(k) { n.storageRemove(k); },
  clear() { n.storageClear(); },
  keys() { return n.storageKeys() || []; }
};
const sessionItems = new Map();
let sessionUnits = 0;
const sessionBackend = {
  get(k) { return sessionItems.has(k) ? sessionItems.get(k) : null; },
  set(k, v) {
    const old = sessionItems.has(k) ? k.length + sessionItems.get(k).length : 0;
    if (sessionUnits - old + k.length + v.length > quotaUnits) throw quotaExceeded();
    sessionUnits += k.length + v.length - old;
    sessionItems.set(k, v);
  },
  remove(k) { if (sessionItems.has(k)) { sessionUnits -= k.length + sessionItems.get(k).length; sessionItems.delete(k); } },
  clear() { sessionItems.clear(); sessionUnits = 0; },
  keys() { return Array.from(sessionItems.keys()); }
};
class Storage {
  constructor() { throw new MakeTypeError("Illegal constructor"); }
  get length() { return this[storageBackend].keys().length; }
  key(i) { const k = this[storageBackend].keys(); const at = toNumber(i); return at >= 0 && at < k.length ? k[at] : null; }
  getItem(k) { return this[storageBackend].get(toText(k)); }
  setItem(k, v) { this[storageBackend].set(toText(k), toText(v)); }
  removeItem(k) { this[storageBackend].remove(toText(k)); }
  clear() { this[storageBackend].clear(); }
}
function makeStorage(backend) {
  const own = Object.create(Storage.prototype);
  // Configurable, so that the items alone are the storage's own keys.
  defineProperty(own, storageBackend, { value: backend, configurable: true });
  return new Proxy(own, {
    get(target, k, receiver) {
      if (typeof k !== "string" || k in target) return Reflect.get(target, k, receiver);
      const v = backend.get(k);
      return v === null ? undefined : v;
    },
    set(target, k, v) {
      if (typeof k !== "string" || k in target) return Reflect.set(target, k, v);
      backend.set(k, toText(v));
      return true;
    },
    has(target, k) { return k in target || (typeof k === "string" && backend.get(k) !== null); },
    deleteProperty(target, k) { if (typeof k === "string") backend.remove(k); return true; },
    ownKeys() { return backend.keys(); },
    getOwnPropertyDescriptor(target, k) {
      if (typeof k !== "string") return undefined;
      const v = backend.get(k);
      return v === null ? undefined : { value: v, writable: true, enumerable: true, configurable: true };
    }
  });
}
const localStorage = makeStorage(localBackend), sessionStorage = makeStorage(sessionBackend);
Object.assign(world, { Storage, localStorage, sessionStorage });
)JS";

// The same three names the script assigns to world; the two lists must be kept in step, and the
// null ends this one.
const char* const kPageStorageGlobals[] = {"Storage", "localStorage", "sessionStorage", nullptr};

}  // namespace

PagePiece pageStoragePiece() { return {"storage", kPageStorageScript, kPageStorageNatives, kPageStorageGlobals}; }

}  // namespace kit
