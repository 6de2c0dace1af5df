// The web platform ordinary pages reach: a page of everyday idioms served
// over HTTP by the stand-in, each showing what a browser shows (a text the
// script sets, read from the page as laid out); what pages keep per origin;
// and the app's scripts that hand back promises.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageScript.h"
#include "kit/web/PageStorage.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pageplatform_test {

using kit::Value;
using kit::WebView;

constexpr const char* kSite = "http://www.vantrel.test";

// An idiom of the page's scripts, run as an async function; the text it
// gives is what the page shows for it.
struct Idiom {
    const char* name;
    const char* code;
    const char* shows;
};

const Idiom kIdioms[] = {
    {"createElement, appendChild",
     "const li = document.createElement('li'); li.className = 'item'; li.textContent = '三';"
     "document.getElementById('list').appendChild(li);"
     "return document.querySelectorAll('#list .item').length + document.getElementById('list').lastElementChild.textContent;",
     "3三"},
    {"querySelectorAll, forEach",
     "const seen = []; document.querySelectorAll('.item').forEach(el => seen.push(el.textContent)); return seen.join('');",
     "一二三"},
    // What a query found is read by its place, and used as an array as a page may.
    {"querySelectorAll, read by place",
     "const l = document.querySelectorAll('#list .item');"
     "return [l.length, l[2].textContent, String(l[3]), String(l[-1]), String(l['01']), l[0] === document.querySelector('#list li'),"
     " Array.isArray(l), [...l].map(e => e.textContent).join(''), l.length].join(',');",
     "3,三,undefined,undefined,undefined,true,true,一二三,3"},
    {"querySelectorAll, used as an array",
     "const l = document.querySelectorAll('#list .item'), first = l[0], keys = Object.keys(l).join(' ');"
     "const had = (1 in l) + '/' + (3 in l); l.push(first); l[1] = 'replaced';"
     "return [keys, had, l.length, l.map(e => e.textContent || e).join(''), l.filter(e => e === first).length,"
     " Array.from(l.entries()).length, l.indexOf(l[2]), JSON.stringify(Object.getOwnPropertyDescriptor(l, 2).enumerable)].join(',');",
     "0 1 2,true/false,4,一replaced三一,2,4,2,true"},
    {"querySelectorAll, walked as an array before it is read",
     "const l = document.querySelectorAll('#list .item'), seen = [];"
     "l.forEach((e, i) => seen.push(i + e.textContent)); return seen.join(' ') + '|' + l.some(e => e.textContent === '二');",
     "0一 1二 2三|true"},
    {"classList",
     "const b = document.getElementById('box'); b.classList.add('on', 'big'); b.classList.remove('off');"
     "b.classList.toggle('big'); return b.className + ',' + b.classList.contains('on') + ',' + b.classList.length;",
     "on,true,1"},
    {"dataset",
     "const b = document.getElementById('box'); b.dataset.userId = '7';"
     "return b.dataset.kind + ',' + b.getAttribute('data-user-id') + ',' + ('userId' in b.dataset);",
     "lead,7,true"},
    {"innerHTML +=",
     "const g = document.getElementById('grow'); g.innerHTML += '<b>加</b>'; return g.textContent + g.children.length;",
     "原有加1"},
    {"addEventListener with dispatchEvent(new Event('click'))",
     "let got = ''; const b = document.getElementById('btn');"
     "b.addEventListener('click', e => { got += e.type + (e.target === b) + e.isTrusted; });"
     "b.dispatchEvent(new Event('click')); return got;",
     "clicktruefalse"},
    {"events bubble to the document; stopPropagation",
     "const log = [], card = document.getElementById('card'), word = document.getElementById('word');"
     "card.addEventListener('ping', e => log.push('card:' + (e.currentTarget === card)));"
     "document.addEventListener('ping', () => log.push('document'));"
     "word.addEventListener('ping', () => log.push('word'));"
     "word.dispatchEvent(new Event('ping', { bubbles: true }));"
     "word.addEventListener('halt', e => { log.push('halt'); e.stopPropagation(); });"
     "card.addEventListener('halt', () => log.push('never'));"
     "word.dispatchEvent(new Event('halt', { bubbles: true }));"
     "word.dispatchEvent(new Event('ping')); return log.join(' ');",
     "word card:true document halt word"},
    {"capture before bubble",
     "const log = [], card = document.getElementById('card'), word = document.getElementById('word');"
     "card.addEventListener('order', () => log.push('bubble'));"
     "card.addEventListener('order', () => log.push('capture'), true);"
     "word.dispatchEvent(new Event('order', { bubbles: true })); return log.join(' ');",
     "capture bubble"},
    {"preventDefault, CustomEvent",
     "const b = document.getElementById('btn');"
     "b.addEventListener('ask', e => { if (e.detail.n === 42) e.preventDefault(); });"
     "const ok = b.dispatchEvent(new CustomEvent('ask', { detail: { n: 42 }, cancelable: true }));"
     "const plain = new Event('ask'); plain.preventDefault(); return ok + ',' + plain.defaultPrevented;",
     "false,false"},
    {"once listeners, removeEventListener",
     "let n = 0; const b = document.getElementById('btn'); b.addEventListener('tick', () => n++, { once: true });"
     "b.dispatchEvent(new Event('tick')); b.dispatchEvent(new Event('tick'));"
     "const g = () => { n += 10; }; b.addEventListener('tock', g); b.removeEventListener('tock', g);"
     "b.dispatchEvent(new Event('tock')); return n;",
     "1"},
    {"a listener that throws leaves the others running",
     "let n = 0; const b = document.getElementById('btn'); b.addEventListener('boom', () => { throw new Error('炸了'); });"
     "b.addEventListener('boom', () => n++); b.dispatchEvent(new Event('boom')); return n;",
     "1"},
    {"closest", "const w = document.getElementById('word'); return w.closest('.card').id + ',' + w.closest('ul');",
     "card,null"},
    {"matches", "const w = document.getElementById('word'); return w.matches('#card span') + ',' + w.matches('p');",
     "true,false"},
    {"insertAdjacentHTML",
     "const a = document.getElementById('adj'); a.insertAdjacentHTML('beforeend', '<li>尾</li>');"
     "a.insertAdjacentHTML('afterbegin', '<li>头</li>'); a.insertAdjacentHTML('beforebegin', '<p id=\"before\">前</p>');"
     "return a.textContent + document.getElementById('before').nextElementSibling.id;",
     "头中尾adj"},
    {"getComputedStyle",
     "return getComputedStyle(document.getElementById('hidden')).display + ',' +"
     "getComputedStyle(document.getElementById('red')).color + ',' +"
     "getComputedStyle(document.getElementById('para')).getPropertyValue('display');",
     "none,rgb(255, 0, 0),block"},
    {"element.style",
     "const b = document.getElementById('box'); b.style.backgroundColor = 'red'; b.style.marginTop = '4px';"
     "b.style.removeProperty('margin-top'); return b.getAttribute('style') + '|' + b.style.backgroundColor;",
     "background-color: red;|red"},
    {"createTextNode, append, prepend, remove",
     "const m = document.getElementById('mixed'); m.append('甲', document.createTextNode('乙'));"
     "const s = document.createElement('span'); s.textContent = '丙'; m.prepend(s); document.getElementById('gone').remove();"
     "return m.textContent + m.childNodes.length + document.getElementById('gone');",
     "丙甲乙3null"},
    {"instanceof, new Text",
     "const p = document.createElement('p'), t = new Text('字'); p.appendChild(t);"
     "return (p instanceof HTMLElement) + ',' + (t instanceof Node) + ',' + (t.parentNode === p) + ',' + p.textContent;",
     "true,true,true,字"},
    {"cloneNode, DocumentFragment",
     "const frag = document.createDocumentFragment();"
     "for (let i = 0; i < 2; ++i) { const c = document.getElementById('tpl').cloneNode(true); c.id = 'copy' + i; frag.appendChild(c); }"
     "document.body.appendChild(frag); return document.querySelectorAll('.tpl').length + document.getElementById('copy1').textContent;",
     "3模"},
    {"requestAnimationFrame", "return new Promise(r => requestAnimationFrame(t => r(typeof t + (t >= 0))));", "numbertrue"},
    {"setTimeout", "return new Promise(r => setTimeout(() => r('定时'), 250));", "定时"},
    {"queueMicrotask runs with the promise jobs, before the next task",
     "const order = []; setTimeout(() => order.push('task'), 0); queueMicrotask(() => order.push('micro'));"
     "Promise.resolve().then(() => order.push('promise')); order.push('sync');"
     "return new Promise(r => setTimeout(() => r(order.join(' ')), 10));",
     "sync micro promise task"},
    {"async, await, Promise.all", "const [a, b] = await Promise.all([1, Promise.resolve(2)]); return a + b;", "3"},
    {"fetch and json()", "const r = await fetch('/data.json'); return r.ok + ',' + r.status + ',' + (await r.json()).name;",
     "true,200,车友会"},
    {"fetch of another host rejects",
     "const t = await (await fetch('data.json')).text(); let refused = '';"
     "try { await fetch('http://elsewhere.example/x'); } catch (e) { refused = e.name; } return t.length > 0 && refused;",
     "TypeError"},
    {"URL",
     "const u = new URL('../a/b?x=1&y=两#h', 'https://www.vantrel.test/p/q/r.html');"
     "return [u.href, u.host, u.pathname, u.searchParams.get('y'), u.hash, u.origin].join(' ');",
     "https://www.vantrel.test/p/a/b?x=1&y=%E4%B8%A4#h www.vantrel.test /p/a/b 两 #h https://www.vantrel.test"},
    {"URLSearchParams",
     "const p = new URLSearchParams('?a=1&b=%E4%B8%AD+文'); p.append('c', 'x y&z'); p.set('a', '2');"
     "return p.get('b') + '|' + p.toString() + '|' + p.has('c');",
     "中 文|a=2&b=%E4%B8%AD+%E6%96%87&c=x+y%26z|true"},
    {"TextEncoder", "return Array.from(new TextEncoder().encode('中a')).join(',');", "228,184,173,97"},
    {"TextDecoder",
     "return new TextDecoder().decode(new Uint8Array([228, 184, 173, 97])) + new TextDecoder('utf-8').decode(new Uint8Array([0xff])).length;",
     "中a1"},
    {"localStorage",
     "localStorage.setItem('车', '友'); localStorage.n = 5;"
     "return localStorage.getItem('车') + localStorage.getItem('n') + localStorage.length + localStorage.getItem('none') +"
     "Object.keys(localStorage).join('');",
     "友52nulln车"},
    {"sessionStorage",
     "sessionStorage.setItem('s', 1); sessionStorage.removeItem('s'); sessionStorage.setItem('t', 'x');"
     "return sessionStorage.getItem('s') + sessionStorage.getItem('t') + sessionStorage.length;",
     "nullx1"},
    {"history.replaceState",
     "history.replaceState({ step: 2 }, '', '?step=2'); return location.search + ',' + history.state.step + ',' + location.pathname;",
     "?step=2,2,/idioms.html"},
    {"location.hash", "location.hash = 'list'; return location.hash + ',' + location.href.endsWith('#list');", "#list,true"},
    {"scrollIntoView",
     "const far = document.getElementById('far'); far.scrollIntoView(); return (scrollY > 1000) + ',' + far.getBoundingClientRect().top;",
     "true,0"},
    {"Intl.NumberFormat", "return new Intl.NumberFormat('zh-CN').format(1234567.5);", "1,234,567.5"},
    {"Map, Set", "const m = new Map([['a', 1]]); m.set('b', 2); return [...m.keys()].join('') + new Set([1, 1, 2]).size;", "ab2"},
    {"template strings", "const n = 3; return `共${n}条`;", "共3条"},
    {"Object.fromEntries",
     "return JSON.stringify(Object.fromEntries(Object.entries({ a: 1, b: 2 }).map(([k, v]) => [k, v * 2])));",
     "{\"a\":2,\"b\":4}"},
    {"destructuring, optional chaining",
     "const { a, ...rest } = { a: 1, b: 2, c: 3 }; const o = { p: null }; return a + Object.keys(rest).join('') + (o.p?.q ?? '无');",
     "1bc无"},
    {"array and string methods",
     "return [1, 2, 3].map(x => x * 2).filter(x => x > 2).includes(6) + ',' + 'a-b-c'.split('-').reverse().join('') +"
     "'x'.padStart(3, '0') + '  t '.trim();",
     "true,cba00xt"},
    {"DOMContentLoaded sees the document interactive",
     "return new Promise(r => document.addEventListener('DOMContentLoaded', () => r(document.readyState)));", "interactive"},
    {"the window's load", "return new Promise(r => window.addEventListener('load', () => r(document.readyState)));", "complete"},
    {"performance.now, the viewport", "return typeof performance.now() + innerWidth + 'x' + innerHeight;", "number375x667"},
    {"document.title", "document.title = '常用写法'; return document.title;", "常用写法"},
    {"what is absent can be tested",
     "return [typeof Worker, typeof indexedDB, typeof navigator.serviceWorker].join(',');",
     "undefined,undefined,undefined"},
};

// The page: the elements the idioms work on, then each idiom in a script of
// its own that shows its result (or what it threw) in its row.
std::string idiomsPage() {
    std::string page =
        "<html><head><meta charset=\"utf-8\"><title>写法</title>"
        "<style>body{margin:0} #results li{height:20px}</style></head><body>"
        "<div id=\"card\" class=\"card\"><p id=\"para\"><span id=\"word\">词</span></p></div>"
        "<ul id=\"list\"><li class=\"item\">一</li><li class=\"item\">二</li></ul>"
        "<div id=\"box\" class=\"off\" data-kind=\"lead\"></div><p id=\"grow\">原有</p>"
        "<div id=\"hidden\" style=\"display:none\">藏</div><p id=\"red\" style=\"color:#ff0000\">红</p>"
        "<p id=\"gone\">将去</p><div id=\"tpl\" class=\"tpl\"><b>模</b></div><ol id=\"adj\"><li>中</li></ol>"
        "<button id=\"btn\">按钮</button><p id=\"mixed\"></p><ol id=\"results\">";
    for (std::size_t i = 0; i < std::size(kIdioms); ++i) page += "<li id=\"r" + std::to_string(i) + "\"></li>";
    page += "</ol><div style=\"height:1500px\"></div><p id=\"far\">远处</p><div style=\"height:900px\"></div>"
            "<script>function show(id, idiom) { idiom().then(v => { document.getElementById(id).textContent = String(v); },"
            " e => { document.getElementById(id).textContent = 'threw ' + e; }); }</script>";
    for (std::size_t i = 0; i < std::size(kIdioms); ++i) {
        page += "<script>show('r" + std::to_string(i) + "', async () => { " + kIdioms[i].code + " });</script>";
    }
    return page + "</body></html>";
}

class PagePlatformTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
        server->addRoute("GET", "/idioms.html", [](backend::RouteCall&) { return html(idiomsPage()); });
        server->addRoute("GET", "/data.json", [](backend::RouteCall&) { return backend::HttpReply::text("{\"name\":\"车友会\"}"); });
        server->addRoute("GET", "/page/*", [this](backend::RouteCall& call) { return html(pageBody(call.http.path)); });
        server->addRoute("GET", "/plain/*", [](backend::RouteCall&) {
            return html("<html><body><p id=\"a\">车友会</p><p id=\"b\">没有脚本</p></body></html>");
        });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::PageScriptLimits limits;
        // Room for a slow, shared machine running sanitized code; still under the second a page may take.
        limits.seconds = 1;
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        root->view()->addSubview(web);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        web.reset();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }
    static backend::HttpReply html(std::string body) {
        auto reply = backend::HttpReply::text(std::move(body));
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    }

    void load(const std::string& path) {
        web->loadRequest(kit::URLRequest(std::string(kSite) + path));
        ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading() && web->document(); }));
    }
    // What the app's script evaluates to, once its promise (if any) settled.
    Value eval(const std::string& script, std::string* error = nullptr) {
        webtest::AppScript run(*web, script);
        driver->settle();
        EXPECT_TRUE(run.heard());
        if (error) *error = run.error();
        return run.value();
    }
    bool logged(const std::string& part) {
        auto lines = kit::log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
    }

    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
    std::string pageScript;  // what the pages under /page/ run

private:
    std::string pageBody(const std::string& path) const {
        return "<html><head><title>" + path + "</title></head><body><p id=\"out\"></p><script>" + pageScript +
               "</script></body></html>";
    }
};

TEST_F(PagePlatformTest, APageOfEverydayIdiomsShowsWhatABrowserShows) {
    load("/idioms.html");
    auto shown = [&](std::size_t i) { return web->document()->innerText("r" + std::to_string(i)).value_or(""); };
    auto allShown = [&] {
        for (std::size_t i = 0; i < std::size(kIdioms); ++i) {
            if (shown(i).empty()) return false;
        }
        return true;
    };
    // Timers and frames come as the clock goes; the page's requests as the stand-in answers them.
    for (int i = 0; i < 20 && !allShown(); ++i) {
        driver->advance(0.1);
        driver->waitUntil(allShown, 1);
    }
    for (std::size_t i = 0; i < std::size(kIdioms); ++i) EXPECT_EQ(shown(i), kIdioms[i].shows) << kIdioms[i].name;
    EXPECT_EQ(web->title(), "常用写法") << "the view shows the title the script set";
    EXPECT_TRUE(logged("Error: 炸了")) << "a listener's error is told";
    EXPECT_NE(web->url().find("/idioms.html?step=2#list"), std::string::npos) << web->url();
}

// localStorage is the origin's: a later page of the same origin reads what
// an earlier one kept, from the app's sandbox too; another origin's page
// sees none of it, and an origin is held to its quota.
TEST_F(PagePlatformTest, LocalStorageIsKeptPerOriginInTheSandbox) {
    pageScript = "localStorage.setItem('车型', '轿车'); sessionStorage.setItem('看过', '1');";
    load("/page/first");
    driver->advance(1);
    kit::dispatch::drainBackground();  // written off the loop's thread
    const auto kept = kit::file::read(kit::PageStorage::fileOf(kSite));
    ASSERT_TRUE(kept.has_value()) << "written to the sandbox";
    EXPECT_NE(kept->find("轿车"), std::string::npos) << *kept;

    pageScript = "document.getElementById('out').textContent = localStorage.getItem('车型') + ',' + sessionStorage.getItem('看过');";
    load("/page/second");
    EXPECT_EQ(web->document()->innerText("out"), "轿车,null") << "the origin's items stay; the page's session items went with it";

    web->loadHTMLString("<p id=\"out\"></p><script>document.getElementById('out').textContent = "
                        "String(localStorage.getItem('车型'));</script>",
                        "http://elsewhere.example/p.html");
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->document()->innerText("out"), "null") << "another origin's page";

    std::string error;
    const Value quota = eval("(function () { const big = 'x'.repeat(1024 * 1024);"
                             "try { for (let i = 0; i < 4; ++i) localStorage.setItem('big' + i, big); return 'kept all'; }"
                             "catch (e) { return e.name + ' ' + localStorage.length; } })()", &error);
    EXPECT_EQ(quota, Value("QuotaExceededError 2")) << error;
}

// An origin's items are written off the loop's thread: while the pool is
// busy the file waits (the page goes on), and then holds the newest items.
TEST_F(PagePlatformTest, LocalStorageIsWrittenOffTheLoopsThread) {
    load("/page/first");
    // The pool is held before the first change: a page's first write is due
    // at once, and would otherwise race the loop's turns to the free pool.
    std::promise<void> go;
    auto until = go.get_future().share();
    for (int i = 0; i < 4; ++i) kit::dispatch::background([until] { until.wait(); });
    eval("localStorage.setItem('车型', '轿车')");
    driver->advance(1);
    EXPECT_FALSE(kit::file::read(kit::PageStorage::fileOf(kSite)).has_value()) << "not written on the loop's thread";
    EXPECT_EQ(eval("localStorage.setItem('车型', 'SUV'); localStorage.getItem('车型')"), Value("SUV"));
    driver->advance(1);
    go.set_value();
    kit::dispatch::drainBackground();
    const auto kept = kit::file::read(kit::PageStorage::fileOf(kSite));
    ASSERT_TRUE(kept.has_value()) << "written once the pool is free";
    EXPECT_NE(kept->find("SUV"), std::string::npos) << *kept;
    EXPECT_EQ(kept->find("轿车"), std::string::npos) << *kept;
}

// The app's script that hands back a promise is answered with what the
// promise settles to: at once when it settles in the script's own jobs,
// later when a timer or a reply settles it, with an error when it is
// rejected or its page goes first.
TEST_F(PagePlatformTest, TheAppsScriptIsAnsweredWithItsPromisesValue) {
    load("/page/promises");
    struct Case {
        const char* script;
        Value value;
        const char* error;
    };
    const Case cases[] = {
        {"Promise.resolve({ n: 1, s: '值' })", Value(kit::Dict{{"n", Value(1)}, {"s", Value("值")}}), ""},
        {"(async () => { await null; return [1, 2]; })()", Value(kit::Array{Value(1), Value(2)}), ""},
        {"new Promise(r => setTimeout(() => r('later'), 500))", Value("later"), ""},
        {"fetch('/data.json').then(r => r.json()).then(d => d.name)", Value("车友会"), ""},
        {"Promise.reject(new TypeError('不行'))", Value(), "the promise was rejected: TypeError: 不行"},
        {"new Promise(() => { throw new Error('坏'); })", Value(), "the promise was rejected: Error: 坏"},
    };
    for (const Case& c : cases) {
        webtest::AppScript run(*web, c.script);
        // The clock runs the page's timers, the stand-in answers its requests.
        for (int i = 0; i < 10 && !run.heard(); ++i) {
            driver->advance(0.1);
            driver->waitUntil([&] { return run.heard(); }, 1);
        }
        ASSERT_TRUE(run.heard()) << c.script;
        EXPECT_EQ(run.value(), c.value) << c.script;
        EXPECT_EQ(run.error(), c.error) << c.script;
    }
    // A promise that never settles is answered with an error when its page goes.
    webtest::AppScript never(*web, "new Promise(() => {})");
    driver->advance(1);
    EXPECT_FALSE(never.heard());
    load("/page/next");
    ASSERT_TRUE(driver->waitUntil([&] { return never.heard(); }));
    EXPECT_EQ(never.error(), "the page went before the promise settled");
}

// Fragments and the history move within the page: nothing loads, the
// address changes, hashchange and popstate fire, and back and forward go
// over the entries, as in a browser.
TEST_F(PagePlatformTest, FragmentsAndTheHistoryMoveWithinThePage) {
    pageScript = "window.seen = []; addEventListener('hashchange', e => seen.push('hash ' + e.newURL.split('#')[1]));"
                 "addEventListener('popstate', e => seen.push('pop ' + JSON.stringify(e.state)));";
    load("/page/history");
    const std::size_t loads = web->loadedRequests().size();
    eval("location.hash = 'a'");
    driver->settle();
    eval("history.pushState({ n: 2 }, '', '/page/history/two')");
    EXPECT_EQ(web->url(), std::string(kSite) + "/page/history/two");
    EXPECT_EQ(eval("history.length").integerValue(), 3);
    web->goBack();
    driver->settle();
    EXPECT_EQ(web->url(), std::string(kSite) + "/page/history#a");
    web->goBack();
    driver->settle();
    web->goForward();
    driver->settle();
    EXPECT_EQ(eval("seen.join(', ')").stringValue(), "hash a, pop null, pop null, hash undefined, pop null, hash a");
    EXPECT_EQ(web->loadedRequests().size(), loads) << "nothing was loaded";
    std::string error;
    EXPECT_EQ(eval("(function () { try { history.pushState(null, '', 'http://elsewhere.example/'); } catch (e) { return e.name; } })()"),
              Value("SecurityError"));
    EXPECT_EQ(web->url(), std::string(kSite) + "/page/history#a");
}

// A page without scripts makes its world only when something first runs
// in it; the moves within the page made before then are its history all
// the same.
TEST_F(PagePlatformTest, APageWithoutScriptsKeepsItsHistoryForTheWorldMadeLater) {
    load("/plain/history");
    const std::size_t worlds = kit::PageScript::worldsMade();
    web->loadRequest(kit::URLRequest(std::string(kSite) + "/plain/history#a"));
    driver->settle();
    web->goBack();
    driver->settle();
    EXPECT_EQ(kit::PageScript::worldsMade(), worlds) << "moving within the page made no world";
    eval("history.forward()");
    driver->settle();
    EXPECT_EQ(kit::PageScript::worldsMade(), worlds + 1);
    EXPECT_EQ(web->url(), std::string(kSite) + "/plain/history#a");
    eval("history.pushState({ n: 1 }, '', '#b')");
    for (int step : {-1, -1, 1}) {
        step < 0 ? web->goBack() : web->goForward();
        driver->settle();
    }
    EXPECT_EQ(eval("history.length + ' ' + location.hash + ' ' + JSON.stringify(history.state)").stringValue(), "3 #a null");
}

// What a page's script sees of its world's members, as in browsers: which
// are the window's and its prototypes' own, in what order, and which may
// be written, enumerated or redefined.  The world is made in as few steps
// as the engine allows (whole objects, properties added together); these
// stay as they were.
TEST_F(PagePlatformTest, TheWorldsMembersKeepTheirShapes) {
    load("/plain/shapes");
    // The window's members in their order, those made on first use included.
    EXPECT_EQ(eval("(names => names.slice(names.indexOf('innerWidth')).join())(Object.getOwnPropertyNames(window))").stringValue(),
              "innerWidth,innerHeight,scrollX,pageXOffset,scrollY,pageYOffset,document,location,navigator,console,XMLHttpRequest,"
              "window,self,webkit,alert,confirm,prompt,setTimeout,setInterval,clearTimeout,clearInterval,scrollTo,Event,CustomEvent,"
              "UIEvent,MouseEvent,HashChangeEvent,PopStateEvent,EventTarget,DOMException,addEventListener,removeEventListener,"
              "dispatchEvent,Node,Text,CharacterData,DocumentFragment,HTMLElement,Element,DOMTokenList,getComputedStyle,"
              "devicePixelRatio,scrollBy,queueMicrotask,requestAnimationFrame,cancelAnimationFrame,performance,URL,URLSearchParams,"
              "TextEncoder,TextDecoder,Storage,localStorage,sessionStorage,history,fetch,Headers,Response");
    // A property's shape: a value (v) or getter and setter (g, s), then
    // writable (w), enumerable (e), configurable (c).
    const std::string shape =
        "var shape = (o, k) => { const p = Object.getOwnPropertyDescriptor(o, k); if (!p) return 'none';"
        " return ('get' in p ? (p.get ? 'g' : '') + (p.set ? 's' : '') : 'v' + (p.writable ? 'w' : '')) +"
        " (p.enumerable ? 'e' : '') + (p.configurable ? 'c' : ''); };";
    eval(shape);
    struct Case {
        const char* script;
        const char* shows;
    };
    const Case cases[] = {
        {"['URL', 'TextDecoder', 'localStorage', 'history', 'Headers', 'XMLHttpRequest'].map(k => shape(window, k)).join()",
         "vwc,vwc,vwc,vwc,vwc,vwc"},
        {"[shape(URL.prototype, 'href'), shape(URLSearchParams.prototype, 'get'), shape(Storage.prototype, 'length'),"
         " shape(history, 'state'), shape(history, 'pushState'), shape(Response.prototype, 'ok')].join()",
         "gsc,vwc,gc,gec,vwec,gc"},
        {"[shape(window, 'document'), shape(window, 'window'), shape(window, 'self'), shape(window, 'setTimeout')].join()",
         "vc,vc,vwc,vwc"},
        {"[shape(window, 'location'), shape(window, 'innerWidth'), shape(window, 'scrollY'), shape(window, 'Uint8Array')].join()",
         "gs,gec,gec,vwc"},
        {"[shape(window, 'RegExp'), shape(window, 'Function'), shape(window, 'Node'), shape(window, 'fetch')].join()",
         "vwc,vwc,vwc,vwc"},
        {"Object.keys(window).join()", "innerWidth,innerHeight,scrollX,pageXOffset,scrollY,pageYOffset,shape"},
        {"[shape(Node, 'TEXT_NODE'), shape(Node.prototype, 'ELEMENT_NODE'), shape(Node.prototype, 'constructor')].join()",
         "ve,ve,vwc"},
        {"[Node.prototype.constructor === Node, Object.getPrototypeOf(Node.prototype) === EventTarget.prototype,"
         " Object.getPrototypeOf(Element.prototype) === Node.prototype, document.body instanceof Node].join()",
         "true,true,true,true"},
        {"[shape(Node.prototype, 'appendChild'), shape(Node.prototype, 'firstChild'), shape(Node.prototype, 'isConnected')].join()",
         "vwec,gec,gec"},
        {"Object.getOwnPropertyNames(Node.prototype).slice(0, 4).join() + ';' + Object.keys(Node.prototype).slice(8, 11).join()",
         "constructor,ELEMENT_NODE,ATTRIBUTE_NODE,TEXT_NODE;DOCUMENT_FRAGMENT_NODE,childNodes,firstChild"},
        {"[shape(Element.prototype, 'hidden'), shape(Element.prototype, 'title'), shape(Element.prototype, 'classList'),"
         " shape(Element.prototype, 'matches'), shape(Element.prototype, 'style')].join()",
         "gsc,gsc,gsec,vwec,gsc"},
        {"Object.getOwnPropertyNames(Element.prototype).slice(-3).join()", "required,multiple,style"},
        {"[shape(EventTarget.prototype, 'addEventListener'), shape(document, 'dispatchEvent'), shape(Event, 'AT_TARGET'),"
         " shape(Event.prototype, 'BUBBLING_PHASE')].join()",
         "vwc,vwc,ve,ve"},
        {"[typeof Uint8Array, new Uint8Array(3).length, new ArrayBuffer(4).byteLength, Event.CAPTURING_PHASE,"
         " document.createTextNode('x').nodeType === Node.TEXT_NODE].join()",
         "function,3,4,1,true"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.script).stringValue(), c.shows) << c.script;
}

// The members of the world a page rarely uses (addresses, text coding,
// storage, the session history, fetch) are made when its script first
// reaches for one of them, whichever way it reaches: by name, `in`, a
// property of the window or of globalThis, typeof, the window's own names.
// Its keys and for-in list none of them, as before, and make none.  Made any
// way, each piece's members look and work the same.
TEST_F(PagePlatformTest, APieceOfTheWorldIsMadeWhenAScriptFirstReachesForIt) {
    struct Piece {
        std::vector<const char*> members;
        const char* use;
        const char* shows;
        std::size_t made;  // the pieces its first use makes (fetch builds on the addresses' piece)
        const char* looks;
    };
    const Piece pieces[] = {
        {{"URL", "URLSearchParams"},
         "new URL('/a?q=车', location.href).searchParams.get('q') + new URLSearchParams('x=1&y=2').toString()",
         "车x=1&y=2",
         1,
         "URL vwc function constructor,__set,__setQuery,__without,href,protocol,username,password,hostname,port,host,origin,"
         "pathname,search,hash,searchParams,toString,toJSON; URLSearchParams vwc function constructor,__read,__changed,"
         "size,append,delete,get,getAll,has,set,sort,forEach,keys,values,entries,toString"},
        {{"TextEncoder", "TextDecoder"},
         "new TextDecoder().decode(new TextEncoder().encode('车友'))",
         "车友",
         1,
         "TextEncoder vwc function constructor,encoding,encode,encodeInto; TextDecoder vwc function constructor,encoding,decode"},
        {{"Storage", "localStorage", "sessionStorage"},
         "localStorage.setItem('k', '车'); sessionStorage.setItem('s', '1');"
         " localStorage.getItem('k') + sessionStorage.getItem('s') + (Object.getPrototypeOf(localStorage) === Storage.prototype)",
         "车1true",
         1,
         "Storage vwc function constructor,length,key,getItem,setItem,removeItem,clear; localStorage vwc object ; "
         "sessionStorage vwc object "},
        {{"history"},
         "history.pushState({ n: 1 }, '', '#p'); history.state.n + location.hash",
         "1#p",
         1,
         "history vwc object length,state,scrollRestoration,pushState,replaceState,back,forward,go"},
        {{"fetch", "Headers", "Response"},
         "fetch('/data.json', { headers: new Headers({ 'X-A': '1' }) }).then(r => r.json().then(j => j.name + (r instanceof Response)))",
         "车友会true",
         2,
         "fetch vwc function constructor; Headers vwc function constructor,append,set,get,has,delete,forEach,keys,values,entries; "
         "Response vwc function constructor,ok,redirected,type,bodyUsed,__take,text,json,arrayBuffer,clone"},
    };
    struct Way {
        const char* name;
        std::string (*reach)(const std::string& member);
        bool makes;
    };
    const Way ways[] = {
        {"its name", [](const std::string& m) { return "String(" + m + " !== undefined)"; }, true},
        {"in", [](const std::string& m) { return "String('" + m + "' in window)"; }, true},
        {"a property of the window", [](const std::string& m) { return "String(window." + m + " !== undefined)"; }, true},
        {"a property of globalThis", [](const std::string& m) { return "String(globalThis['" + m + "'] !== undefined)"; }, true},
        {"typeof", [](const std::string& m) { return "String(typeof " + m + " !== 'undefined')"; }, true},
        {"its own names", [](const std::string& m) { return "String(Object.getOwnPropertyNames(window).includes('" + m + "'))"; },
         true},
        {"keys and for-in",
         [](const std::string& m) {
             return "String(!Object.keys(window).includes('" + m + "') && !(function () { for (const k in window) if (k === '" + m +
                    "') return true; return false; })())";
         },
         false},
    };
    // What a member looks like: its shape on the window, its kind, and the
    // names of its prototype's own properties (or, for an object, its own).
    const std::string look =
        "var look = names => names.map(k => { const p = Object.getOwnPropertyDescriptor(window, k), v = window[k];"
        " return k + ' v' + (p.writable ? 'w' : '') + (p.enumerable ? 'e' : '') + (p.configurable ? 'c' : '') + ' ' + typeof v + ' ' +"
        " (typeof v === 'function' ? Object.getOwnPropertyNames(v.prototype || {}).join() :"
        " Object.getPrototypeOf(v) === Object.prototype ? Object.getOwnPropertyNames(v).join() : ''); }).join('; ');";
    int page = 0;
    for (const Piece& piece : pieces) {
        for (const Way& way : ways) {
            const std::string member = piece.members[page % piece.members.size()];
            SCOPED_TRACE(member + " reached first by " + way.name);
            load("/plain/piece" + std::to_string(page++));
            eval(look);
            const std::size_t before = kit::PageScript::piecesMade();
            EXPECT_EQ(eval(way.reach(member)).stringValue(), "true");
            // All of the window's names make every piece.
            const std::size_t made = !way.makes ? 0 : std::string(way.name) == "its own names" ? std::size(pieces) : piece.made;
            EXPECT_EQ(kit::PageScript::piecesMade() - before, made);
            std::string names;
            for (const char* m : piece.members) names += std::string(names.empty() ? "" : ", ") + "'" + m + "'";
            EXPECT_EQ(eval("look([" + names + "])").stringValue(), piece.looks);
            // Its use may wait for the stand-in's reply.
            webtest::AppScript use(*web, piece.use);
            ASSERT_TRUE(driver->waitUntil([&] { return use.heard(); }));
            EXPECT_EQ(use.value().stringValue(), piece.shows);
        }
    }
    // The engine makes its WebAssembly object when a script first names it;
    // however reached, it is guarded before the script has it: a module's
    // bytes past the compiler's bound are refused before the engine reads them.
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string("WebAssembly reached first by ") + way.name);
        load("/plain/piece" + std::to_string(page++));
        EXPECT_EQ(eval(way.reach("WebAssembly")).stringValue(), "true");
        EXPECT_EQ(eval("(function () { try { new WebAssembly.Module(new Uint8Array((1 << 20) + 1)); return 'compiled'; }"
                       " catch (e) { return e.name; } })()")
                      .stringValue(),
                  "RangeError");
    }
}

// The guards before the engine's constructors hand a page none of the
// engine's own: not through a trap a page puts on every object's prototype
// (which a guard's handler would otherwise inherit), nor as the constructor
// of what the engine made.  Past its bound each is refused before the
// engine starts on it.  The engine makes its typed arrays and buffers when
// a page first reaches for one, whichever way it reaches, the page's traps
// already set: each is guarded then, before the page has it.
TEST_F(PagePlatformTest, TheGuardsHandAPageNoneOfTheEnginesOwnConstructors) {
    const std::string traps =
        "var seen = []; ['get', 'apply', 'construct', 'has', 'getOwnPropertyDescriptor', 'defineProperty', 'ownKeys'].forEach(k =>"
        " Object.defineProperty(Object.prototype, k, { configurable: true, get() { return function (target) { seen.push(target);"
        " return Reflect[k].apply(null, arguments); }; } }));";
    struct Way {
        const char* name;
        const char* reach;  // the first typed array or buffer constructor the page has
    };
    const Way ways[] = {
        {"its name", "Uint8Array"},
        {"a property of the window", "window['Float64Array']"},
        {"its descriptor", "Object.getOwnPropertyDescriptor(globalThis, 'Int32Array').value"},
        {"Reflect", "Reflect.get(window, 'Uint8ClampedArray')"},
        {"TextEncoder's bytes", "new TextEncoder().encode('车').constructor"},
        {"their buffer", "new TextEncoder().encode('车').buffer.constructor"},
        {"a module's memory", "new WebAssembly.Memory({ initial: 1 }).buffer.constructor"},
        {"globalThis replaced first", "(globalThis = {}, new TextEncoder().encode('车').constructor)"},
    };
    struct Case {
        const char* script;
        const char* shows;
    };
    const Case cases[] = {
        {"(function () { try { new made(65 * 1024 * 1024); return 'made'; } catch (e) { return e.message; } })()",
         "The array is longer than a page may build"},
        {"'' + Uint8Array.from([1]).length + ArrayBuffer.isView(new Float64Array(1)) + RegExp('a').source + Function('return 1')()",
         "1truea1"},
        {"String(new Uint8Array(1).constructor === Uint8Array && new ArrayBuffer(1).constructor === ArrayBuffer)", "true"},
        {"(function () { try { new (new Uint8Array(1).constructor)(65 * 1024 * 1024); return 'made'; } catch (e) { return e.message; } })()",
         "The array is longer than a page may build"},
        {"(function () { try { new (new Int32Array(1).subarray(0).constructor)(17 * 1024 * 1024); return 'made'; } catch (e) { return e.message; } })()",
         "The array is longer than a page may build"},
        {"String(seen.length)", "0"},
    };
    int page = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string("reached first by ") + way.name);
        load("/plain/guards" + std::to_string(page++));
        eval(traps);
        eval(std::string("var made = ") + way.reach + ";");
        for (const Case& c : cases) EXPECT_EQ(eval(c.script).stringValue(), c.shows) << c.script;
    }
    // The engine makes its generator and async function kinds for the first
    // code that holds such a function, however that code reaches it (the
    // app's script holding none itself); each kind is guarded before.  The
    // traps are set after a tap's handler is compiled, as the event tapped
    // is made of what a page may have put on Object.prototype.
    struct Kind {
        const char* name;
        const char* reach;  // nullptr: the page's own script
        bool trapsFirst = true;
    };
    const Kind kinds[] = {
        {"the page's own script", nullptr},
        {"the app's script", "window.made = (function* () {}).constructor"},
        {"eval", "window.made = eval('(as' + 'ync function () {})').constructor"},
        {"indirect eval", "window.made = (0, eval)('(function' + String.fromCharCode(42) + ' () {})').constructor"},
        {"Function", "window.made = Function('return as' + 'ync () => 0')().constructor"},
        {"a timer's text", "setTimeout('window.made = (as' + 'ync function' + String.fromCharCode(42) + ' () {}).constructor', 0)"},
        {"an attribute",
         "document.body.setAttribute('onclick', 'window.made = (function' + String.fromCharCode(42) + ' () {}).constructor');"
         " document.body.click()",
         false},
    };
    for (const Kind& way : kinds) {
        SCOPED_TRACE(std::string("a function kind reached first by ") + way.name);
        pageScript = way.reach ? "" : "window.made = (async function () {}).constructor;";
        load("/page/kinds" + std::to_string(page++));
        if (way.trapsFirst) eval(traps);
        if (way.reach) eval(way.reach);
        driver->advance(0.1);
        if (!way.trapsFirst) eval(traps);
        EXPECT_EQ(eval("(function () { try { made('x'.repeat(2 * 1024 * 1024)); return 'made'; } catch (e) { return e.name; } })()"
                       " + (made === made.prototype.constructor) + seen.length")
                      .stringValue(),
                  "RangeErrortrue0");
    }
}

// A page that runs out of stack as it first names a class the engine makes
// unguarded (its arrays, WebAssembly) holds none of the engine's own: the
// class is guarded, or the page's scripts end there, uncatchable, and run
// no more.
TEST_F(PagePlatformTest, APageOutOfStackAsItFirstNamesAGuardedClassHoldsNoneOfTheEnginesOwn) {
    struct Case {
        const char* before;  // run first, out of the deep calls
        const char* name;
        const char* use;  // past its bound
        const char* refused;
    };
    const Case cases[] = {
        {"", "Uint8Array", "new (new Uint8Array(1).constructor)(65 * 1024 * 1024)", "The array is longer than a page may build"},
        {"new Uint8Array(1);", "WebAssembly", "new WebAssembly.Module(new Uint8Array((1 << 20) + 1))",
         "The module for WebAssembly is longer than a page may build"},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("/plain/deep" + std::to_string(page++));
        kit::log::clearCaptured();
        eval(std::string(c.before) + "function deep() { try { deep(); } catch (e) { try { typeof " + c.name + "; } catch (f) {} } } deep();");
        std::string error;
        const Value used =
            eval(std::string("(function () { try { ") + c.use + "; return 'made'; } catch (e) { return e.message; } })()", &error);
        if (logged("scripts stopped, its world could not be guarded")) {
            EXPECT_EQ(error, "the page's scripts were stopped");
        } else {
            EXPECT_EQ(used.stringValue(), c.refused);
        }
    }
}

// What the world's guards and classes are given is converted as the
// engine's Number and Math convert it (the world takes neither object, so
// that a page that names neither never makes them): a value's valueOf
// called once, a BigInt as Number takes it, a fraction cut before a bound.
TEST_F(PagePlatformTest, TheWorldConvertsWhatItIsGivenAsTheEngineDoes) {
    load("/plain/conversions");
    struct Case {
        const char* script;
        const char* shows;
    };
    const Case cases[] = {
        {"String('a'.repeat(16 * 1024 * 1024 + 0.9).length)", "16777216"},
        {"(function () { try { 'a'.repeat(16 * 1024 * 1024 + 1); return 'made'; } catch (e) { return e.message; } })()",
         "The string is longer than a page may build"},
        {"var calls = 0; 'ab'.repeat({ valueOf() { ++calls; return 2; } }) + calls", "abab1"},
        {"String(new UIEvent('x', { detail: 2n ** 64n + 1n }).detail)", "18446744073709552000"},
        {"[new MouseEvent('x', { clientX: '7.5' }).clientX, Object.is(new MouseEvent('x', { screenY: -0 }).screenY, 0),"
         " new MouseEvent('x', { clientY: NaN }).clientY].join()",
         "7.5,true,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.script).stringValue(), c.shows) << c.script;
}

}  // namespace pageplatform_test
