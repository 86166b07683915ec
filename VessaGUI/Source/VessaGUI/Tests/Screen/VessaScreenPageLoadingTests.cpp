/*
 * Exercises how a screen registers page classes by soft path, loads them over several frames and
 * answers push callbacks. Tests write a class, register and push it, run frames, then compare what
 * the journal recorded. An entry reads Event:Name, with 1 or 0 after Loaded for success or
 * failure, and Stack:Old>New for a change of top page. Take empties the journal, so a comparison
 * covers just what happened since the previous Take. Where a test has a project, it is declared
 * before the world and so destroyed after it.
 */
#include "VessaScreenTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Wraps a path as a typed class pointer without loading it, so even a path to a missing or
// unsuitable class can be registered; the failure then appears when the page is pushed.
TSoftClassPtr<UVessaUserWidget> SoftClass(const FSoftObjectPath& Path)
{
	return TSoftClassPtr<UVessaUserWidget>(Path);
}

// Enough frames for every load asked for before them to be answered.
void RunLoads(FVessaScreenTestWorld& Setup)
{
	// Three frames are the allowance for a pending load to finish. A load that needed a fourth
	// would show up as missing entries in the comparison that follows.
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		Setup.Frame();
	}
}
}

// The second push joins the pending load: there is one Created notice and one widget, yet both
// callbacks are answered. Its hide flag, false, replaces the true of the first push.
TEST(VessaScreenPageLoading, TwoAsyncPushesShareOneLoadAndTheLaterHideSettingWins)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldAsync"));
	const FSoftObjectPath Path = Project.WritePageClass(TEXT("WBP_Shop"));
	UVessaWidget* Base = Setup.Widget(TEXT("Base"));
	Setup.Screen->PushUI(TEXT("Base"), Base, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	ASSERT_TRUE(Setup.Screen->RegisterPageClass(TEXT("Shop"), SoftClass(Path), EVessaUIScreenPageCachePolicy::KeepAlive));
	Setup.Take();

	Setup.Screen->PushPageAsync(TEXT("Shop"), Setup.Journal->Callback(), true);
	Setup.Screen->PushPageAsync(TEXT("Shop"), Setup.Journal->Callback(), false);
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Shop")), EVessaUIScreenPageState::Loading);
	EXPECT_TRUE(Setup.Take().IsEmpty());

	RunLoads(Setup);
	// Base gets no Hidden entry because the later push asked not to hide. Both answers come after
	// the stack notice, so a callback finds its page already in place.
	EXPECT_EQ(Setup.Take(),
		TArray<FString>({TEXT("Created:Shop"), TEXT("Shown:Shop"), TEXT("Stack:Base>Shop"), TEXT("Loaded:Shop:1"), TEXT("Loaded:Shop:1")}));
	UVessaWidget* Shop = Setup.Screen->GetUI(TEXT("Shop"));
	ASSERT_NE(Shop, nullptr);
	EXPECT_EQ(Shop->GetClass()->GetPathName(), Path.ToString());
	ASSERT_EQ(Setup.Journal->LoadedPages.Num(), 2);
	EXPECT_EQ(Setup.Journal->LoadedPages[0].Get(), Shop);
	EXPECT_EQ(Setup.Journal->LoadedPages[1].Get(), Shop);
	// The second call did not hide what lay below.
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Base")));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Shop")), EVessaUIScreenPageState::Active);
	ASSERT_NE(Setup.Screen->FindPage(TEXT("Shop")), nullptr);
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("Shop"))->CachePolicy, EVessaUIScreenPageCachePolicy::KeepAlive);
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("Shop"))->PageClass.ToSoftObjectPath(), Path);

	// Pushed again from the class that is in memory now: answered at once, same widget.
	Setup.Screen->PushUI(TEXT("Base"), Base, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	// Pushing Base moved it above Shop, so the stack is now Shop, Base. Dropping those entries
	// leaves just the next push to compare, and its stack notice starts from Base.
	Setup.Take();
	Setup.Screen->PushPageAsync(TEXT("Shop"), Setup.Journal->Callback(), true);
	// No Created entry appears, as the page is still registered. Base is hidden this time because
	// this push passed true.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Shown:Shop"), TEXT("Hidden:Base"), TEXT("Stack:Base>Shop"), TEXT("Loaded:Shop:1")}));
	EXPECT_EQ(Setup.Journal->LoadedPages.Last().Get(), Shop);
}

// Cancelling answers the callback on the spot with 0 and a null page. The frames run afterwards
// show that the load neither creates a page nor gives a second answer.
TEST(VessaScreenPageLoading, ACancelledLoadAnswersFailureAndItsCompletionDoesNothing)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldCancel"));
	const FSoftObjectPath Path = Project.WritePageClass(TEXT("WBP_Cancelled"));
	Setup.Screen->RegisterPageClass(TEXT("Bag"), SoftClass(Path), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	Setup.Screen->PushPageAsync(TEXT("Bag"), Setup.Journal->Callback(), true);
	EXPECT_TRUE(Setup.Screen->CancelPageLoad(TEXT("Bag")));
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Loaded:Bag:0")}));
	EXPECT_EQ(Setup.Journal->LoadedPages.Last().Get(), nullptr);
	EXPECT_FALSE(Setup.Screen->CancelPageLoad(TEXT("Bag")));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Bag")), EVessaUIScreenPageState::Unloaded);
	RunLoads(Setup);
	EXPECT_TRUE(Setup.Take().IsEmpty());
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Bag")), nullptr);
}

// A name can hold a live page and a pending load at once. The load then decides the reported
// state, while the older widget stays shown until the loaded page takes its place.
TEST(VessaScreenPageLoading, ALoadPendingOverAnOlderPageReportsLoadingAndReplacesIt)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldOlder"));
	const FSoftObjectPath Path = Project.WritePageClass(TEXT("WBP_Map"));
	Setup.Screen->RegisterPageClass(TEXT("Map"), SoftClass(Path), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	Setup.Screen->PushPageAsync(TEXT("Map"), Setup.Journal->Callback(), true);
	UVessaWidget* Older = Setup.Widget(TEXT("Older"));
	Setup.Screen->RegisterUI(TEXT("Map"), Older, 3);
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Map")));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Map")), EVessaUIScreenPageState::Loading);
	Setup.Take();

	RunLoads(Setup);
	// The older page is ended before the new one is created. The stack notice starts from None
	// because the older page was registered and shown, but not stacked.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Map"), TEXT("Removed:Map"), TEXT("Created:Map"), TEXT("Shown:Map"), TEXT("Stack:None>Map"),
								TEXT("Loaded:Map:1")}));
	EXPECT_FALSE(IsValid(Older) && Older->IsAwakeOrStarted());
	EXPECT_NE(Setup.Screen->GetUI(TEXT("Map")), nullptr);
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Map")), EVessaUIScreenPageState::Active);
}

// Four pushes that cannot give a page: two are refused from the name alone, two fail after a load.
// Each must answer exactly once with 0, and leave the page Unloaded.
TEST(VessaScreenPageLoading, EveryFailureAnswersWithNoPage)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldFailures"));
	// Registration expects a UVessaUserWidget, but this class is written with UVessaWidget as its
	// base. The soft pointer accepts the path, so the mismatch comes out once the class is loaded.
	const FSoftObjectPath NotAPage = Project.WritePageClass(TEXT("WBP_Plain"), TEXT("/Script/VessaGUI.VessaWidget"));
	const FSoftObjectPath Missing(TEXT("/ScreenTests/UI/WBP_Missing.WBP_Missing_C"));
	Setup.Screen->RegisterPageClass(TEXT("Plain"), SoftClass(NotAPage), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	Setup.Screen->RegisterPageClass(TEXT("Missing"), SoftClass(Missing), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	EXPECT_FALSE(Setup.Screen->RegisterPageClass(NAME_None, SoftClass(Missing), EVessaUIScreenPageCachePolicy::DestroyOnPop));
	EXPECT_FALSE(Setup.Screen->RegisterPageClass(TEXT("Empty"), SoftClass(FSoftObjectPath()), EVessaUIScreenPageCachePolicy::DestroyOnPop));
	// The two refused registrations leave no entry. Missing is listed before Plain although it was
	// registered second, so the order follows the names.
	EXPECT_EQ(Setup.Screen->GetRegisteredPageNames(), TArray<FName>({TEXT("Missing"), TEXT("Plain")}));

	struct FCase
	{
		const TCHAR* Name;
		// True when the failure is reported inside PushPageAsync, false when it arrives during the
		// frames run after it.
		bool bAnsweredAtOnce;
	};
	const FCase Cases[] = {
		{TEXT("None"), true},
		{TEXT("Unregistered"), true},
		{TEXT("Plain"), false},
		{TEXT("Missing"), false},
	};
	for (const FCase& Case : Cases)
	{
		const FName Name = FCString::Strcmp(Case.Name, TEXT("None")) == 0 ? NAME_None : FName(Case.Name);
		Setup.Screen->PushPageAsync(Name, Setup.Journal->Callback(), true);
		const FString Answer = FString::Printf(TEXT("Loaded:%s:0"), Case.Name);
		EXPECT_EQ(Setup.Take(), Case.bAnsweredAtOnce ? TArray<FString>({Answer}) : TArray<FString>()) << TCHAR_TO_UTF8(Case.Name);
		RunLoads(Setup);
		EXPECT_EQ(Setup.Take(), Case.bAnsweredAtOnce ? TArray<FString>() : TArray<FString>({Answer})) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Setup.Screen->GetPageState(Name), EVessaUIScreenPageState::Unloaded) << TCHAR_TO_UTF8(Case.Name);
	}
	// An unbound callback is simply not called.
	Setup.Screen->PushPageAsync(TEXT("Missing"), FVessaUIScreenPageAsyncCallback(), true);
	RunLoads(Setup);
	EXPECT_TRUE(Setup.Take().IsEmpty());
}

// Registering an equal class keeps the page and its widget. A different class ends the page, or
// fails the load, that belonged to the former class, and does so inside the registration call.
TEST(VessaScreenPageLoading, ReRegisteringANameWithAnotherClassEndsItsPageAndItsLoad)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldReregister"));
	const FSoftObjectPath Later = Project.WritePageClass(TEXT("WBP_Later"));
	// A class in memory is pushed without a load and answered at once.
	ASSERT_TRUE(Setup.Screen->RegisterPageClass(TEXT("Hud"), TSoftClassPtr<UVessaUserWidget>(UVessaUserWidget::StaticClass()),
		EVessaUIScreenPageCachePolicy::DestroyOnPop));
	Setup.Screen->PushPageAsync(TEXT("Hud"), Setup.Journal->Callback(), true);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:Hud"), TEXT("Shown:Hud"), TEXT("Stack:None>Hud"), TEXT("Loaded:Hud:1")}));
	UVessaWidget* Hud = Setup.Screen->GetUI(TEXT("Hud"));
	ASSERT_NE(Hud, nullptr);

	// The same class again only takes the new cache policy.
	ASSERT_TRUE(Setup.Screen->RegisterPageClass(TEXT("Hud"), TSoftClassPtr<UVessaUserWidget>(UVessaUserWidget::StaticClass()),
		EVessaUIScreenPageCachePolicy::KeepAlive));
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("Hud"))->CachePolicy, EVessaUIScreenPageCachePolicy::KeepAlive);
	EXPECT_TRUE(Setup.Take().IsEmpty());

	ASSERT_TRUE(Setup.Screen->RegisterPageClass(TEXT("Hud"), SoftClass(Later), EVessaUIScreenPageCachePolicy::DestroyOnPop));
	// Hud was the top of the stack, so ending it also announces the change down to None.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Hud"), TEXT("Removed:Hud"), TEXT("Stack:Hud>None")}));
	EXPECT_FALSE(IsValid(Hud) && Hud->IsAwakeOrStarted());
	EXPECT_EQ(Setup.Screen->GetPageClass(TEXT("Hud")).ToSoftObjectPath(), Later);

	// A pending load of the old class is answered with failure when the class changes.
	const FSoftObjectPath Other = Project.WritePageClass(TEXT("WBP_Other"));
	Setup.Screen->PushPageAsync(TEXT("Hud"), Setup.Journal->Callback(), true);
	Setup.Screen->RegisterPageClass(TEXT("Hud"), SoftClass(Other), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Loaded:Hud:0")}));
	RunLoads(Setup);
	EXPECT_TRUE(Setup.Take().IsEmpty());

	Setup.Screen->UnregisterPageClass(TEXT("Hud"), true);
	EXPECT_TRUE(Setup.Screen->GetPageClass(TEXT("Hud")).IsNull());
	EXPECT_TRUE(Setup.Screen->GetRegisteredPageNames().IsEmpty());
}

// Unlike a cancel, a teardown leaves the pending callback uncalled, both during the call and in
// the frames after it. It also empties the registrations, so the name reads as Unloaded.
TEST(VessaScreenPageLoading, TheTeardownDropsPendingLoadsWithoutAnsweringThem)
{
	FScreenTestProject Project;
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldTeardownLoad"));
	const FSoftObjectPath Path = Project.WritePageClass(TEXT("WBP_Dropped"));
	Setup.Screen->RegisterPageClass(TEXT("Dropped"), SoftClass(Path), EVessaUIScreenPageCachePolicy::DestroyOnPop);
	Setup.Screen->PushPageAsync(TEXT("Dropped"), Setup.Journal->Callback(), true);
	Setup.Screen->OnUIManagerTeardown(Setup.World);
	EXPECT_TRUE(Setup.Take().IsEmpty());
	EXPECT_TRUE(Setup.Screen->GetRegisteredPageNames().IsEmpty());
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Dropped")), EVessaUIScreenPageState::Unloaded);
	RunLoads(Setup);
	EXPECT_TRUE(Setup.Take().IsEmpty());
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Dropped")), nullptr);
}

// Covers the direct way from a class to a page, with no soft path and no load. The player passed
// in decides which root and which stack the page goes to.
TEST(VessaScreenPageLoading, PagesMadeFromAClassBelongToTheGivenPlayer)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldOfClass"));
	APlayerController* Second = Setup.Controllers[1];
	// Three refusals: a null class, a class that is not a UVessaUserWidget, and an empty name.
	// They return null, and the name Inv stays free for the valid push below.
	EXPECT_EQ(Setup.Screen->PushWidgetOfClass(TEXT("Inv"), nullptr, EVessaUIScreenPageCachePolicy::KeepAlive, true, Second), nullptr);
	EXPECT_EQ(Setup.Screen->PushWidgetOfClass(TEXT("Inv"), UVessaWidget::StaticClass(), EVessaUIScreenPageCachePolicy::KeepAlive, true, Second),
		nullptr);
	EXPECT_EQ(Setup.Screen->PushWidgetOfClass(NAME_None, UVessaUserWidget::StaticClass(), EVessaUIScreenPageCachePolicy::KeepAlive, true, Second),
		nullptr);

	UVessaUserWidget* Inv =
		Setup.Screen->PushWidgetOfClass(TEXT("Inv"), UVessaUserWidget::StaticClass(), EVessaUIScreenPageCachePolicy::KeepAlive, true, Second);
	ASSERT_NE(Inv, nullptr);
	EXPECT_EQ(Inv->GetParent(), Setup.Screen->GetOrCreateScreenRootForUserIndex(1));
	EXPECT_EQ(Inv->GetStoredOwningPlayer(), Second);
	EXPECT_EQ(Setup.Screen->GetTopUI(Second), FName(TEXT("Inv")));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Inv")), EVessaUIScreenPageState::Active);
	EXPECT_EQ(Setup.Screen->PushWidgetOfClass(TEXT("Inv"), UVessaUserWidget::StaticClass(), EVessaUIScreenPageCachePolicy::KeepAlive, true, Second),
		Inv);

	// Shown pages stay off the stack; showing a name again makes a new widget.
	UVessaUserWidget* Toast = Setup.Screen->ShowWidgetOfClass(TEXT("Toast"), UVessaUserWidget::StaticClass(), 50, nullptr);
	ASSERT_NE(Toast, nullptr);
	EXPECT_FALSE(Setup.Screen->IsUIInStack(TEXT("Toast")));
	EXPECT_EQ(Setup.SortOrderOf(Toast), 50);
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Toast")));
	UVessaUserWidget* Again = Setup.Screen->ShowWidgetOfClass(TEXT("Toast"), UVessaUserWidget::StaticClass(), 60, nullptr);
	ASSERT_NE(Again, nullptr);
	EXPECT_NE(Again, Toast);
	// Showing the name again ended the first widget, so a caller must not keep using the pointer
	// from the earlier call.
	EXPECT_FALSE(IsValid(Toast) && Toast->IsAwakeOrStarted());
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Toast")), Again);
}
