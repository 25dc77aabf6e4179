/*
 * Checks how subjects store, replay and deliver values, and what happens when a callback
 * interferes with the walk that is calling it. Subscribe hands the stored values to the new
 * observer before it returns; Submit and Complete then walk the observers in subscription order.
 * Many tests clear their log after subscribing, so that replayed values don't mix with the calls
 * under test. The later tests act from inside callbacks: changing the observers or the stored
 * values under a running walk raises CollectionModifiedError, whereas DisposeAll, a Submit nested
 * in another and even destroying the subject let the walk finish.
 */
#include "kit/core/BehaviorSubject.h"
#include "kit/core/CollectionModifiedError.h"
#include "kit/core/PublishSubject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace GorvoGameKit::Core;

namespace
{

// Reaches the two-argument constructor, as a subclass may.
class FixedSubject : public Subject<int>
{
public:
    // Allows an initial value together with a replay count of the test's choosing, including the
    // combination with replay 0 and the negative count that must be refused.
    FixedSubject(int initialValue, int replay) : Subject<int>(initialValue, replay) {}
};

// Every callback appends "<name><value>" or "<name>done" to one shared log, so tests can check the order of calls.
struct CallLog
{
    // The callbacks made below keep a pointer to this log, so it must stay in place, neither moved
    // nor destroyed, while a subject can still call them.
    std::vector<std::string> Calls;

    std::function<void(const int&)> Update(const std::string& name)
    {
        return [this, name](int value)
        {
            Calls.push_back(name + std::to_string(value));
        };
    }

    std::function<void()> Done(const std::string& name)
    {
        return [this, name]
        {
            Calls.push_back(name + "done");
        };
    }
};

// Returns what a new subscriber is given during Subscribe itself. Both callers make this their
// last use of the subject, and must: the subscription is not disposed, and its callback refers to
// a local of this function.
std::vector<int> Received(Subject<int>& subject)
{
    std::vector<int> received;
    subject.Subscribe([&received](int value) { received.push_back(value); });
    return received;
}

} // namespace

TEST(SubjectTests, LateSubscriberReceivesStoredValuesBeforeSubscribeReturns)
{
    struct Case
    {
        const char* Name;
        // A factory, not a subject, so that each case builds its own with the right concrete type.
        std::function<std::unique_ptr<Subject<int>>()> Make;
        std::vector<int> Submitted;
        std::vector<int> Replayed;
    };
    // name, subject, values submitted before the late subscriber, values it receives while subscribing
    const Case cases[] = {
        {"publish replay 0", [] { return std::make_unique<PublishSubject<int>>(0); }, {1, 2, 3, 4, 5}, {}},
        {"publish replay 1", [] { return std::make_unique<PublishSubject<int>>(1); }, {1, 2, 3, 4, 5}, {5}},
        {"publish replay 3", [] { return std::make_unique<PublishSubject<int>>(3); }, {1, 2, 3, 4, 5}, {3, 4, 5}},
        {"publish replay 3, fewer values", [] { return std::make_unique<PublishSubject<int>>(3); }, {1, 2}, {1, 2}},
        {"behavior, nothing submitted", [] { return std::make_unique<BehaviorSubject<int>>(0); }, {}, {0}},
        {"behavior after submits", [] { return std::make_unique<BehaviorSubject<int>>(0); }, {1, 2, 3}, {3}},
        {"initial value with replay 0", [] { return std::make_unique<FixedSubject>(9, 0); }, {1, 2}, {9}},
        {"initial value with replay 2", [] { return std::make_unique<FixedSubject>(9, 2); }, {1}, {9, 1}},
    };
    // Replay n keeps the newest n values: 1 to 5 with replay 3 leaves 3, 4, 5. An initial value is
    // stored as well; with replay 0 later submits don't replace it, so 9 is still replayed after 1
    // and 2, while replay 2 keeps 9 and adds 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const auto subject = c.Make();
        for (int value : c.Submitted)
        {
            subject->Submit(value);
        }
        EXPECT_EQ(Received(*subject), c.Replayed);
    }
}

TEST(SubjectTests, PublishWithoutReplayReachesOnlyPresentObservers)
{
    PublishSubject<int> subject(0);
    std::vector<int> received;
    // The returned observer is dropped at once, yet the value arrives: the subject itself keeps
    // its observers alive.
    subject.Subscribe([&received](int value) { received.push_back(value); });
    subject.Submit(4);
    EXPECT_EQ(received, (std::vector<int>{4}));
}

TEST(SubjectTests, SubmitCallsObserversInSubscriptionOrderAndRepeatsEveryValue)
{
    BehaviorSubject<int> subject(0);
    CallLog log;
    subject.Subscribe(log.Update("A"));
    subject.Subscribe(log.Update("B"));
    // Removes A0 and B0, the initial value replayed to each observer on subscribing.
    log.Calls.clear();

    subject.Submit(3);
    // The same value again is delivered again; a repeated value is not filtered out.
    subject.Submit(3);

    EXPECT_EQ(log.Calls, (std::vector<std::string>{"A3", "B3", "A3", "B3"}));
    EXPECT_EQ(subject.Value(), 3);
}

TEST(SubjectTests, InterfaceHolderSubscribesAndReadsTheCurrentValue)
{
    BehaviorSubject<int> subject(5);
    IBehaviorSubject<int>& view = subject;
    std::vector<int> received;
    // Receives 5 during the call, because a behavior subject starts with its initial value stored.
    const auto observer = view.Subscribe([&received](int value) { received.push_back(value); });
    subject.Submit(6);

    EXPECT_EQ(received, (std::vector<int>{5, 6}));
    EXPECT_EQ(view.Value(), 6);
    EXPECT_EQ(observer->Parent(), &subject);
}

TEST(SubjectTests, CompleteTellsObserversInOrderThenDropsThem)
{
    BehaviorSubject<int> subject(1);
    CallLog log;
    subject.Subscribe(log.Update("A"), log.Done("A"));
    subject.Subscribe(log.Update("B"), log.Done("B"));
    log.Calls.clear();

    subject.Complete();
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"Adone", "Bdone"}));
    EXPECT_TRUE(subject.IsCompleted());

    // Dropped: a second Complete tells nobody.
    log.Calls.clear();
    subject.Complete();
    EXPECT_TRUE(log.Calls.empty());
}

TEST(SubjectTests, SubmitAfterCompleteChangesNothing)
{
    BehaviorSubject<int> subject(1);
    subject.Submit(2);
    CallLog log;
    subject.Subscribe(log.Update("A"));
    subject.Complete();
    log.Calls.clear();

    subject.Submit(7);

    EXPECT_TRUE(log.Calls.empty());
    // The 7 was neither delivered nor stored, so the value from before completion remains.
    EXPECT_EQ(subject.Value(), 2);
    EXPECT_TRUE(subject.IsCompleted());
}

TEST(SubjectTests, SubscriptionAfterCompleteGetsStoredValuesAndOnlyALaterCompletion)
{
    PublishSubject<int> subject(2);
    subject.Submit(1);
    subject.Submit(2);
    subject.Complete();

    CallLog log;
    // A late observer gets the stored 1 and 2 but no word that the subject has already completed.
    subject.Subscribe(log.Update("L"), log.Done("L"));
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"L1", "L2"}));

    // Complete tells whoever is registered at that moment, even on a subject already completed.
    // The late observer joined after the first call dropped the others, so this second call
    // reaches it.
    subject.Complete();
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"L1", "L2", "Ldone"}));
}

TEST(SubjectTests, DisposeEndsTheSubscriptionAndIsHarmlessWhenRepeated)
{
    PublishSubject<int> subject(0);
    CallLog log;
    const auto a = subject.Subscribe(log.Update("A"));
    const auto b = subject.Subscribe(log.Update("B"));

    a->Dispose();
    a->Dispose();
    subject.Submit(1);
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"B1"}));

    // DisposeAll has already removed b, so disposing it afterwards finds nothing to remove. Being
    // removed does not detach an observer: its Parent is still the subject.
    subject.DisposeAll();
    b->Dispose();
    subject.Submit(2);
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"B1"}));
    EXPECT_EQ(b->Parent(), &subject);

    // Another subject's observer is simply not found.
    PublishSubject<int> other(0);
    const auto stranger = other.Subscribe(log.Update("S"));
    subject.Dispose(*stranger);
    other.Submit(3);
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"B1", "S3"}));
}

TEST(SubjectTests, ObserverOutlivingItsSubjectHasNoParentAndDisposesHarmlessly)
{
    // Declared outside the inner block so that the shared observer lives longer than the subject
    // that made it.
    std::shared_ptr<Observer<int>> observer;
    {
        BehaviorSubject<int> subject(0);
        observer = subject.Subscribe([](int) {});
        ASSERT_EQ(observer->Parent(), &subject);
    }
    // The subject's end is visible to the observer as a null Parent, which is what lets the
    // Dispose below do nothing instead of reaching for a subject that is gone.
    EXPECT_EQ(observer->Parent(), nullptr);
    observer->Dispose();
}

TEST(SubjectTests, MisuseIsReportedWithAMessage)
{
    // Written out as try and catch because the message is checked too, not just the exception
    // type.
    try
    {
        PublishSubject<int> subject(-1);
        FAIL() << "a negative replay was accepted";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "replay must be a positive int");
    }
    EXPECT_THROW(FixedSubject(1, -5), std::invalid_argument);

    PublishSubject<int> subject(1);
    subject.Submit(1);
    // Both callbacks are checked before anything is registered; a missing completion callback is
    // refused just like a missing update callback.
    EXPECT_THROW(subject.Subscribe(nullptr), std::invalid_argument);
    EXPECT_THROW(subject.Subscribe([](int) {}, nullptr), std::invalid_argument);
    // Nothing was registered: the next value reaches nobody and nothing fails.
    EXPECT_NO_THROW(subject.Submit(2));

    const Observer<int> bare(nullptr, nullptr, {});
    // An observer built from empty arguments can exist, but notifying it is an error.
    EXPECT_THROW(bare.Notify(1), std::logic_error);
}

TEST(SubjectTests, ChangingTheObserversDuringAWalkFailsAfterThatCallback)
{
    // What observer A's callback does the first time it runs, on the walk of Submit(1).
    struct Walk
    {
        // Subject, log and both observers sit together so that an action running inside A's
        // callback can reach them through one reference.
        PublishSubject<int> Subject{0};
        CallLog Log;
        std::shared_ptr<Observer<int>> A;
        std::shared_ptr<Observer<int>> B;
    };
    struct Case
    {
        const char* Name;
        std::function<void(Walk&)> DuringA;
        bool Fails;
        std::vector<std::string> Calls;
    };
    // name, action inside A's first callback, whether Submit(1) fails, every call after Submit(1) and Submit(2)
    const Case cases[] = {
        {"subscribe", [](Walk& w) { w.Subject.Subscribe(w.Log.Update("C")); }, true, {"A1", "A2", "B2", "C2"}},
        {"dispose the next", [](Walk& w) { w.B->Dispose(); }, true, {"A1", "A2"}},
        {"dispose itself", [](Walk& w) { w.A->Dispose(); }, true, {"A1", "B2"}},
        {"dispose a stranger",
         [](Walk& w) { w.Subject.Dispose(Observer<int>(nullptr, nullptr, {})); },
         false,
         {"A1", "B1", "A2", "B2"}},
        {"dispose all", [](Walk& w) { w.Subject.DisposeAll(); }, false, {"A1", "B1"}},
        {"dispose all, then subscribe",
         [](Walk& w)
         {
             w.Subject.DisposeAll();
             w.Subject.Subscribe(w.Log.Update("C"));
         },
         false,
         {"A1", "B1", "C2"}},
    };
    // A change is noticed after the callback that made it, before the next observer is called.
    // Subscribing C during A1 therefore stops the walk with B1 missing, yet C is registered and
    // gets 2. Disposing a stranger removes nothing and counts as no change. DisposeAll lets the
    // running walk finish over the observers it began with, so B1 still comes, and a C subscribed
    // after it first hears of 2.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Walk walk;
        bool first = true;
        walk.A = walk.Subject.Subscribe(
            [&](int value)
            {
                walk.Log.Calls.push_back("A" + std::to_string(value));
                // Clears the flag before acting, so the action runs once, on the first value, and
                // A merely logs the second.
                if (std::exchange(first, false))
                {
                    c.DuringA(walk);
                }
            });
        walk.B = walk.Subject.Subscribe(walk.Log.Update("B"));

        if (c.Fails)
        {
            EXPECT_THROW(walk.Subject.Submit(1), CollectionModifiedError);
        }
        else
        {
            EXPECT_NO_THROW(walk.Subject.Submit(1));
        }
        // Shows that a failed walk leaves the subject usable, with the changed set of observers.
        walk.Subject.Submit(2);
        EXPECT_EQ(walk.Log.Calls, c.Calls);
    }
}

TEST(SubjectTests, ChangeByTheLastObserverStillFailsTheWalk)
{
    PublishSubject<int> subject(0);
    CallLog log;
    subject.Subscribe(log.Update("A"));
    std::shared_ptr<Observer<int>> last;
    // Captured by reference because last is assigned only when Subscribe returns. With replay 0
    // and nothing stored, the callback can't run before that.
    last = subject.Subscribe([&last](int) { last->Dispose(); });

    // There is no further observer to move on to, so the check must also follow the last callback.
    EXPECT_THROW(subject.Submit(1), CollectionModifiedError);
}

TEST(SubjectTests, SubscribingDuringCompleteFailsAndLeavesTheRestUntold)
{
    PublishSubject<int> subject(0);
    CallLog log;
    subject.Subscribe(log.Update("A"),
                      [&]
                      {
                          log.Calls.push_back("Adone");
                          subject.Subscribe(log.Update("C"), log.Done("C"));
                      });
    subject.Subscribe(log.Update("B"), log.Done("B"));

    // The walk stops after A's callback, so neither B nor the newly added C hears of the
    // completion.
    EXPECT_THROW(subject.Complete(), CollectionModifiedError);
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"Adone"}));
    // The subject counts as completed although its walk failed: the state is set regardless of
    // whether the observers were all told.
    EXPECT_TRUE(subject.IsCompleted());
}

TEST(SubjectTests, SubmittingDuringReplayFailsSubscribeButKeepsWhatWasDone)
{
    PublishSubject<int> subject(2);
    subject.Submit(1);
    subject.Submit(2);

    std::vector<int> received;
    bool first = true;
    // The replay delivers 1, and the callback then submits 9. The new observer is already
    // registered and receives 9 from that nested walk. Storing 9 pushes out 1 and leaves 2, 9, so
    // the interrupted replay sees a change and fails before it delivers 2.
    EXPECT_THROW(subject.Subscribe(
                     [&](int value)
                     {
                         received.push_back(value);
                         if (std::exchange(first, false))
                         {
                             subject.Submit(9);
                         }
                     }),
                 CollectionModifiedError);

    // The new observer is registered and got the nested value through the walk of Submit(9).
    EXPECT_EQ(received, (std::vector<int>{1, 9}));
    subject.Submit(10);
    EXPECT_EQ(received, (std::vector<int>{1, 9, 10}));
    // The nested 9 was stored for good, and 10 then pushed out the 2.
    EXPECT_EQ(Received(subject), (std::vector<int>{9, 10}));
}

TEST(SubjectTests, SubmittingDuringReplayWithoutStoringIsNoChange)
{
    // With replay 0 a Submit leaves the stored values alone, so the replay it interrupts goes on.
    FixedSubject subject(5, 0);
    std::vector<int> received;
    bool first = true;
    EXPECT_NO_THROW(subject.Subscribe(
        [&](int value)
        {
            received.push_back(value);
            if (std::exchange(first, false))
            {
                subject.Submit(6);
            }
        }));
    EXPECT_EQ(received, (std::vector<int>{5, 6}));
}

TEST(SubjectTests, NestedSubmitReachesEveryoneBeforeTheOuterWalkGoesOn)
{
    struct Case
    {
        const char* Name;
        std::string Nester;
        std::vector<std::string> Calls;
    };
    // name, observer whose callback submits 2 on receiving 1, every call of Submit(1)
    const Case cases[] = {
        {"first observer nests", "A", {"A1", "A2", "B2", "C2", "B1", "C1"}},
        {"middle observer nests", "B", {"A1", "B1", "A2", "B2", "C2", "C1"}},
        {"last observer nests", "C", {"A1", "B1", "C1", "A2", "B2", "C2"}},
    };
    // When A nests, the walk of 2 runs to its end inside A's callback, so B and C get 2 before 1.
    // When C nests, everybody has had 1 already and the order looks natural. Observers can
    // therefore see values in a different order from the one they were submitted in.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        BehaviorSubject<int> subject(0);
        std::vector<std::string> calls;
        for (const std::string name : {"A", "B", "C"})
        {
            // The name is captured by copy because the loop variable ends with each round while
            // the callback lives on.
            subject.Subscribe(
                [&, name](int value)
                {
                    calls.push_back(name + std::to_string(value));
                    // Testing for 1 keeps the nested 2 from nesting again, and also ignores the
                    // initial 0 replayed on subscribing.
                    if (name == c.Nester && value == 1)
                    {
                        subject.Submit(2);
                    }
                });
        }
        calls.clear();

        subject.Submit(1);

        EXPECT_EQ(calls, c.Calls);
        // The outer walk finishes last but does not write its 1 back; the newest submitted value
        // stays current.
        EXPECT_EQ(subject.Value(), 2);
    }
}

TEST(SubjectTests, ACallbackMayDestroyItsSubject)
{
    struct Flavour
    {
        const char* Name;
        std::function<std::unique_ptr<Subject<int>>()> Make;
    };
    // each holds one stored value (1), so that a new subscriber gets a replay
    const Flavour flavours[] = {
        {"behaviour subject",
         []
         {
             return std::make_unique<BehaviorSubject<int>>(1);
         }},
        {"publish subject",
         []
         {
             auto subject = std::make_unique<PublishSubject<int>>(2);
             subject->Submit(1);
             return subject;
         }},
    };
    for (const Flavour& flavour : flavours)
    {
        SCOPED_TRACE(flavour.Name);
        {
            SCOPED_TRACE("while completing");
            std::unique_ptr<Subject<int>> subject = flavour.Make();
            CallLog log;
            // The completion callback destroys the subject in the middle of its own Complete. The
            // walk must not touch the subject afterwards, and must keep the observers alive by
            // itself for B to be told.
            auto first = subject->Subscribe([](int) {}, [&] { subject.reset(); });
            auto second = subject->Subscribe([](int) {}, log.Done("B"));
            subject->Complete();
            EXPECT_EQ(log.Calls, (std::vector<std::string>{"Bdone"})) << "the walk finishes over its observers";
            EXPECT_EQ(first->Parent(), nullptr);
            // Its subject is gone, so this has nothing to remove and must simply return.
            second->Dispose();
        }
        {
            SCOPED_TRACE("while submitting");
            std::unique_ptr<Subject<int>> subject = flavour.Make();
            CallLog log;
            std::shared_ptr<Observer<int>> first;
            first = subject->Subscribe(
                [&](int value)
                {
                    // Skips the stored 1, which is replayed while Subscribe is still running and
                    // first is not yet assigned.
                    if (value == 5)
                    {
                        // With the subject reset as well, neither owner holds this observer any
                        // longer while its callback is still running, so the walk needs a
                        // reference of its own.
                        first.reset(); // the subscriber lets go of its observer too
                        subject.reset();
                    }
                });
            auto second = subject->Subscribe(log.Update("B"));
            subject->Submit(5);
            // B1 is the replay on subscribing; B5 arrives after the subject has been destroyed by
            // the observer before it.
            EXPECT_EQ(log.Calls, (std::vector<std::string>{"B1", "B5"}));
        }
        {
            SCOPED_TRACE("while replaying to a new subscriber");
            std::unique_ptr<Subject<int>> subject = flavour.Make();
            int replayed = 0;
            // The subject disappears inside its own Subscribe, which must still return a usable
            // observer, one without a parent.
            auto observer = subject->Subscribe(
                [&](int)
                {
                    ++replayed;
                    subject.reset();
                });
            EXPECT_EQ(replayed, 1);
            EXPECT_EQ(observer->Parent(), nullptr);
            observer->Dispose();
        }
    }
}
