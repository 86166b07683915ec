// A tick of one type steps only the tweens of that type, in list order, and what a step's
// callbacks do to tweens of any type (a kill, a garbage mark, a new tween, a type change) is
// seen by the rest of the same tick just as by a walk over the whole list.
#include "VessaTweenTestFixture.h"
#include "VessaValueTweeners.h"

#include <functional>

namespace
{
struct FTickTypeCell
{
	int32 Writes = 0;
};

class VessaTweenTickTypes : public FTweenWorldTest
{
protected:
	UVessaTweenerFloat* Make(const TCHAR* Name, EVessaTweenTickType Type, FTickTypeCell& Cell)
	{
		UVessaTweenerFloat* T = UVessaTweenBPLibrary::FloatTo(Target, FVessaTweenFloatGetterFunction(),
			FVessaTweenFloatSetterFunction::CreateLambda([this, Name, &Cell](float) {
				++Cell.Writes;
				Order.Add(Name);
			}),
			1.0f, 10.0f);
		T->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1)->SetTickType(Type);
		return T;
	}
	void Tick(EVessaTweenTickType Type) { Manager->TickTweens(Type, 0.1f, 0.1f); }
	void TickAllTypes()
	{
		for (EVessaTweenTickType Type : {EVessaTweenTickType::PrePhysics, EVessaTweenTickType::DuringPhysics, EVessaTweenTickType::PostPhysics,
				 EVessaTweenTickType::PostUpdateWork})
			Tick(Type);
	}
	bool IsListed(UVessaTweener* T) const { return Manager->tweenerList.Contains(T); }

	TArray<FString> Order;
};
}

TEST_F(VessaTweenTickTypes, EachTickStepsOnlyItsOwnTypeInListOrder)
{
	FTickTypeCell Cells[6];
	Make(TEXT("a"), EVessaTweenTickType::DuringPhysics, Cells[0]);
	Make(TEXT("b"), EVessaTweenTickType::PrePhysics, Cells[1]);
	Make(TEXT("c"), EVessaTweenTickType::DuringPhysics, Cells[2]);
	Make(TEXT("d"), EVessaTweenTickType::PostUpdateWork, Cells[3]);
	Make(TEXT("e"), EVessaTweenTickType::DuringPhysics, Cells[4]);
	Make(TEXT("f"), EVessaTweenTickType::Manual, Cells[5]);
	for (int32 Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		Order.Reset();
		Tick(EVessaTweenTickType::DuringPhysics);
		EXPECT_EQ(Str(Order), "a, c, e, ");
		Order.Reset();
		Tick(EVessaTweenTickType::PostPhysics);
		EXPECT_EQ(Str(Order), "");
		Tick(EVessaTweenTickType::PostUpdateWork);
		Tick(EVessaTweenTickType::PrePhysics);
		Manager->ManualTick(0.1f);
		EXPECT_EQ(Str(Order), "d, b, f, ");
	}
	for (const FTickTypeCell& Cell : Cells) EXPECT_EQ(Cell.Writes, 3);
}

TEST_F(VessaTweenTickTypes, WhatAStepsCallbackDoesIsSeenByTheRestOfTheSameTick)
{
	// The list, in order: an earlier tween of another type, the acting tween, a later one of its
	// own type, a later one of another type, and one of a type not yet ticked. On its third
	// step the acting tween's update does the case's deed; the rest of that tick and the next
	// tick of another type must see it.
	struct FDeedCase
	{
		const char* Name;
		std::function<void(VessaTweenTickTypes&, UVessaTweenerFloat* const*)> Deed;
		// Writes of the five tweens after the acting tick and after the next post-physics tick.
		int32 AfterTick[5];
		int32 AfterNext[5];
		// Listed after the acting tick and after the next post-physics tick.
		bool ListedAfterTick[5];
		bool ListedAfterNext[5];
	};
	const FDeedCase Cases[] = {
		{"nothing", [](VessaTweenTickTypes&, UVessaTweenerFloat* const*) {}, {2, 3, 3, 2, 0}, {2, 3, 3, 3, 0}, {true, true, true, true, true},
			{true, true, true, true, true}},
		{"kills the earlier tween of another type", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) { T[0]->Kill(false); }, {2, 3, 3, 2, 0},
			{2, 3, 3, 3, 0}, {true, true, true, true, true}, {false, true, true, true, true}},
		{"kills the later tween of its own type", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) { T[2]->Kill(false); }, {2, 3, 2, 2, 0},
			{2, 3, 2, 3, 0}, {true, true, false, true, true}, {true, true, false, true, true}},
		{"kills the later tween of another type", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) { T[3]->Kill(false); }, {2, 3, 3, 2, 0},
			{2, 3, 3, 2, 0}, {true, true, true, false, true}, {true, true, true, false, true}},
		{"marks the later tween of another type", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) { T[3]->MarkAsGarbage(); }, {2, 3, 3, 2, 0},
			{2, 3, 3, 2, 0}, {true, true, true, false, true}, {true, true, true, false, true}},
		{"moves the untouched tween to post-physics",
			[](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) { T[4]->SetTickType(EVessaTweenTickType::PostPhysics); }, {2, 3, 3, 2, 0},
			{2, 3, 3, 3, 1}, {true, true, true, true, true}, {true, true, true, true, true}},
		{"stops its own type's later tween from its own step, then restarts it",
			[](VessaTweenTickTypes&, UVessaTweenerFloat* const* T) {
				T[2]->Kill(false);
				T[2]->Restart();
			},
			// The restart writes the start value, then the tick starts it again with one step.
			{2, 3, 4, 2, 0}, {2, 3, 4, 3, 0}, {true, true, true, true, true}, {true, true, true, true, true}},
	};
	for (const FDeedCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Manager->KillAllTweens(false);
		FTickTypeCell Cells[5];
		UVessaTweenerFloat* T[5] = {Make(TEXT("earlier"), EVessaTweenTickType::PrePhysics, Cells[0]),
			Make(TEXT("acting"), EVessaTweenTickType::DuringPhysics, Cells[1]), Make(TEXT("own"), EVessaTweenTickType::DuringPhysics, Cells[2]),
			Make(TEXT("later"), EVessaTweenTickType::PostPhysics, Cells[3]), Make(TEXT("untouched"), EVessaTweenTickType::Manual, Cells[4])};
		int32 ActingSteps = 0;
		T[1]->onUpdateDelegate.AddLambda([&](float) {
			if (++ActingSteps == 3) Case.Deed(*this, T);
		});
		for (int32 Round = 0; Round < 2; ++Round)
		{
			Tick(EVessaTweenTickType::PrePhysics);
			Tick(EVessaTweenTickType::DuringPhysics);
			Tick(EVessaTweenTickType::PostPhysics);
		}
		Tick(EVessaTweenTickType::DuringPhysics);
		for (int32 I = 0; I < 5; ++I)
		{
			EXPECT_EQ(Cells[I].Writes, Case.AfterTick[I]) << I;
			EXPECT_EQ(IsListed(T[I]), Case.ListedAfterTick[I]) << I;
		}
		Tick(EVessaTweenTickType::PostPhysics);
		for (int32 I = 0; I < 5; ++I)
		{
			EXPECT_EQ(Cells[I].Writes, Case.AfterNext[I]) << I;
			EXPECT_EQ(IsListed(T[I]), Case.ListedAfterNext[I]) << I;
		}
	}
}

TEST_F(VessaTweenTickTypes, ATweenMadeByACallbackWaitsForTheNextTickOfItsType)
{
	FTickTypeCell Cells[3];
	UVessaTweenerFloat* Acting = Make(TEXT("acting"), EVessaTweenTickType::DuringPhysics, Cells[0]);
	Make(TEXT("after"), EVessaTweenTickType::DuringPhysics, Cells[1]);
	TickAllTypes();
	UVessaTweenerFloat* Made = nullptr;
	Acting->onUpdateDelegate.AddLambda([&](float) {
		if (!Made) Made = Make(TEXT("made"), EVessaTweenTickType::DuringPhysics, Cells[2]);
	});
	Order.Reset();
	Tick(EVessaTweenTickType::DuringPhysics);
	EXPECT_EQ(Str(Order), "acting, after, ");
	ASSERT_NE(Made, nullptr);
	EXPECT_TRUE(IsListed(Made));
	Order.Reset();
	TickAllTypes();
	EXPECT_EQ(Str(Order), "acting, after, made, ");
}

TEST_F(VessaTweenTickTypes, WhatIsDoneBetweenTicksIsSeenByTheNextTickOfAnyType)
{
	// After a few rounds of every type, something is done to the list outside any tick; then two
	// during-physics ticks and a post-physics tick run. A kill of another type's tween drops it
	// at the first of them, a new type makes that tick step it, a new tween waits for its own.
	// The untouched tween's manual type is never ticked: it has not started, so its type may
	// still change.
	struct FBetweenCase
	{
		const char* Name;
		std::function<void(VessaTweenTickTypes&, UVessaTweenerFloat* const*, FTickTypeCell&)> Deed;
		const char* Order;
		bool bPreListed;
	};
	const FBetweenCase Cases[] = {
		{"nothing", [](VessaTweenTickTypes&, UVessaTweenerFloat* const*, FTickTypeCell&) {}, "during, during, post, ", true},
		{"kills the pre-physics tween", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T, FTickTypeCell&) { T[0]->Kill(false); },
			"during, during, post, ", false},
		{"completes the pre-physics tween", [](VessaTweenTickTypes&, UVessaTweenerFloat* const* T, FTickTypeCell&) { T[0]->ForceComplete(); },
			"during, during, post, ", false},
		{"moves the untouched tween to during-physics",
			[](VessaTweenTickTypes&, UVessaTweenerFloat* const* T, FTickTypeCell&) { T[3]->SetTickType(EVessaTweenTickType::DuringPhysics); },
			"during, untouched, during, untouched, post, ", true},
		{"makes a during-physics tween",
			[this](VessaTweenTickTypes&, UVessaTweenerFloat* const*, FTickTypeCell& Cell) { Make(TEXT("new"), EVessaTweenTickType::DuringPhysics, Cell); },
			"during, new, during, new, post, ", true},
	};
	for (const FBetweenCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Manager->KillAllTweens(false);
		FTickTypeCell Cells[5];
		UVessaTweenerFloat* T[4] = {Make(TEXT("pre"), EVessaTweenTickType::PrePhysics, Cells[0]),
			Make(TEXT("during"), EVessaTweenTickType::DuringPhysics, Cells[1]), Make(TEXT("post"), EVessaTweenTickType::PostPhysics, Cells[2]),
			Make(TEXT("untouched"), EVessaTweenTickType::Manual, Cells[3])};
		for (int32 Round = 0; Round < 2; ++Round) TickAllTypes();
		Case.Deed(*this, T, Cells[4]);
		Order.Reset();
		Tick(EVessaTweenTickType::DuringPhysics);
		EXPECT_EQ(IsListed(T[0]), Case.bPreListed);
		Tick(EVessaTweenTickType::DuringPhysics);
		Tick(EVessaTweenTickType::PostPhysics);
		EXPECT_EQ(Str(Order), Case.Order);
	}
}
