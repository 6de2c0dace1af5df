/*
 * Checks that an Environment owns the state that the kit's static accessors reach, such as
 * notifications, timers, windows, settings and the clock. The tests build environments as locals
 * and look at what is left when a scope ends; the home folder, being on disk, is what carries data
 * from one to the next. Slots are made on first use by get and torn down with the environment, and
 * small types that write to a shared journal show the order. An environment built inside another
 * hides it until it ends.
 */
#include "kit/foundation/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "kit/foundation/TemporaryFolder.h"

namespace kit {
namespace {

// A home of the test's own, removed when the test ends (and by a later run when a signal ends it).
class TempHome : public TemporaryFolder {
public:
    TempHome() : TemporaryFolder("kit-env-") {}
};

EnvironmentOptions optionsFor(const std::string& home) {
    EnvironmentOptions options;
    options.home = home;
    // A given start makes the clock manual, so it moves with the run loop's advance and times can
    // be compared exactly.
    options.manualClockStart = 1773540000;
    options.quietLogs = true;
    options.settings = Value{{"backend", Value{{"host", "first.test"}}}};
    return options;
}

TEST(EnvironmentTest, TwoEnvironmentsInARowShareNothing) {
    TempHome home;
    ASSERT_FALSE(home.path().empty());
    int observed = 0;
    int timerFired = 0;
    int delayedRan = 0;
    // The token and the counters are declared outside the scope and outlive the first environment.
    // The observer must therefore disappear because its environment ended, not because its token
    // was released.
    ObserverToken token;
    {
        Environment first(optionsFor(home.path()));
        EXPECT_EQ(&Environment::current(), &first);
        token = NotificationCenter::defaultCenter().addObserver("ping", [&](const Notification&) { ++observed; });
        UserDefaults::standard().set("uid", "1001");  // never synchronized: written as the environment ends
        // These are due after 30 and 5, both within the advance of 60 made in the second
        // environment, so counters still at 0 there show that the work was dropped and not just
        // late.
        RunLoop::main().schedule(30, [&] { ++timerFired; });
        dispatch::after(5, [&] { ++delayedRan; });
        ProgressHUD::showWithStatus("加载中");
        auto window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        log::line("said in the first");
        Settings::set(Value{{"backend", Value{{"host", "changed.test"}}}});

        NotificationCenter::defaultCenter().post("ping");
        // What was set up must really be in place here, or its absence in the second environment
        // would prove nothing.
        ASSERT_EQ(observed, 1);
        ASSERT_EQ(UserDefaults::standard().stringForKey("uid"), "1001");
        ASSERT_TRUE(ProgressHUD::isVisible());
        ASSERT_EQ(Window::keyWindow(), window);
    }

    EnvironmentOptions again = optionsFor(home.path());
    // Without settings in the options, an empty result below means that neither the first
    // environment's options nor its later change came through.
    again.settings.reset();
    Environment second(again);
    NotificationCenter::defaultCenter().post("ping");
    EXPECT_EQ(observed, 1) << "the observer went with the first";
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("ping"), 0u);
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "1001") << "read again from the home, as a new launch";
    EXPECT_LT(RunLoop::main().nextFireTime(), 0) << "no timer carried over";
    RunLoop::main().advance(60);
    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(delayedRan, 0);
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_TRUE(ProgressHUD::history().empty());
    EXPECT_EQ(Window::keyWindow(), nullptr);
    EXPECT_TRUE(Window::windows().empty());
    EXPECT_TRUE(log::captured().empty());
    EXPECT_TRUE(Settings::all().empty());
    EXPECT_EQ(Sandbox::home(), home.path());
    // The second clock starts again from the same moment, and the 60 is the advance just made.
    EXPECT_DOUBLE_EQ(Clock::now(), 1773540000 + 60);
}

TEST(EnvironmentTest, OptionsSetTheStartingState) {
    TempHome home;
    EnvironmentOptions options = optionsFor(home.path());
    options.randomSeed = 7;
    std::vector<std::uint32_t> drawn;
    {
        Environment env(options);
        EXPECT_TRUE(Clock::isManual());
        EXPECT_DOUBLE_EQ(Clock::now(), 1773540000);
        EXPECT_EQ(Settings::string("backend.host"), "first.test");
        EXPECT_TRUE(std::filesystem::is_directory(Sandbox::documents()));
        for (int i = 0; i < 4; ++i) drawn.push_back(random::next32());
    }
    // The first environment has ended, so the sequence is drawn again from a new generator with
    // the same seed and not continued from the old one.
    Environment same(options);
    for (std::uint32_t d : drawn) EXPECT_EQ(random::next32(), d) << "a seed gives the same sequence";
}

// Slots that write down when they are made and destroyed.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

struct Earlier {
    Earlier() { journal().push_back("made earlier"); }
    ~Earlier() { journal().push_back("destroyed earlier"); }
    std::string word = "still here";
};

struct Later {
    // Asking for the earlier slot in the initializer makes it while this one is still being built,
    // so it is complete first and destroyed after.
    Later() : earlier(Environment::current().get<Earlier>()) { journal().push_back("made later"); }
    ~Later() {
        // The earlier slot is still whole, and is the same one.
        journal().push_back("destroyed later, earlier says " + Environment::current().get<Earlier>().word +
                            (&Environment::current().get<Earlier>() == &earlier ? "" : " (a new one)"));
    }
    Earlier& earlier;
};

struct MadeInTeardown {
    ~MadeInTeardown() { journal().push_back("destroyed the one made in teardown"); }
};

// Its destructor asks for a slot that does not exist yet, so the environment gains one while it is
// being emptied and must still destroy it.
struct MakesOneInTeardown {
    ~MakesOneInTeardown() {
        Environment::current().get<MadeInTeardown>();
        journal().push_back("destroyed the maker");
    }
};

TEST(EnvironmentTest, TheLastMadeIsDestroyedFirstAndMayStillUseEarlierOnes) {
    journal().clear();
    {
        Environment env;
        // A new environment may already hold slots of its own, so the count is taken relative to
        // this. The three added are the maker, Earlier and Later.
        const std::size_t core = env.slotCount();
        env.get<MakesOneInTeardown>();
        env.get<Later>();  // makes Earlier first, in its constructor
        EXPECT_EQ(env.slotCount(), core + 3);
        EXPECT_EQ(&env.get<Earlier>(), env.find<Earlier>());
    }
    // The slots were made in the order maker, Earlier, Later and go in reverse. The maker's
    // destructor then adds one more, whose line comes last.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "made earlier",
                             "made later",
                             "destroyed later, earlier says still here",
                             "destroyed earlier",
                             "destroyed the maker",
                             "destroyed the one made in teardown",
                         }));
}

TEST(EnvironmentTest, AnInnerEnvironmentHidesTheOuterUntilItEnds) {
    Environment outer;
    NotificationCenter& outerCenter = NotificationCenter::defaultCenter();
    int heard = 0;
    auto token = outerCenter.addObserver("ping", [&](const Notification&) { ++heard; });
    {
        Environment inner;
        EXPECT_EQ(&Environment::current(), &inner);
        EXPECT_NE(&NotificationCenter::defaultCenter(), &outerCenter);
        NotificationCenter::defaultCenter().post("ping");
        EXPECT_EQ(heard, 0);
        // Unlike get, find makes nothing: it gives null for a slot that was not asked for.
        EXPECT_EQ(inner.find<Earlier>(), nullptr);
    }
    EXPECT_EQ(&Environment::current(), &outer);
    EXPECT_TRUE(Environment::exists());
    NotificationCenter::defaultCenter().post("ping");
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace kit
