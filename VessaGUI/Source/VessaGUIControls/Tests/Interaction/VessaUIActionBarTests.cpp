/*
 * Checks that an action bar turns one user's router bindings and tab keys into entry widgets,
 * keeps them current and runs the action behind a clicked entry. The fixture sets up player 0, the
 * tab key lists and a table; Register adds a row and registers it with the router, OfferTabs
 * focuses a widget that can switch tabs, and MakeBar adds a bar that shows both. Test entries and
 * action probes write to one shared journal, so a test resets it just before the step it measures.
 */
#include "Interaction/VessaUIActionBar.h"
#include "Interaction/VessaUIActionBarEntry.h"

#include "Components/UIButton.h"
#include "Core/VessaGUISettings.h"
#include "Engine/DataTable.h"
#include "Engine/LocalPlayer.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaInteractionTestTypes.h"
#include "Core/VessaUIInputServices.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINestedSurface.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

// Notes what the bar hands it in the shared journal.
class UActionBarTestEntry : public UVessaUIActionBarEntry
{
	UCLASS_BODY(UActionBarTestEntry, UVessaUIActionBarEntry, VessaGUIControlsTests)

public:
	void ReceiveOnBindingChanged_Implementation(const FVessaUIActionBinding& InBinding) override
	{
		VessaControlsTests::Journal().Add(FString::Printf(TEXT("binding:%s"), *InBinding.DisplayName.ToString()));
		// The hook is copied out and cleared before it runs. A hook that rebuilds the bar makes
		// new entries, whose binding changes come back through here; with the hook still set they
		// would run it again without end.
		TFunction<void()> Run = OnNextBinding();
		OnNextBinding() = nullptr;
		if (Run)
		{
			Run();
		}
	}
	// Run once, from inside the next binding change.
	static TFunction<void()>& OnNextBinding()
	{
		// One hook serves all entries, because a test has no pointer to an entry that a rebuild is
		// still creating. Being static it outlives the test, unless a binding change has used it
		// up.
		static TFunction<void()> Hook;
		return Hook;
	}
	void ReceiveOnHoldProgressChanged_Implementation(float InHoldProgress) override
	{
		VessaControlsTests::Journal().Add(FString::Printf(TEXT("hold:%g"), InHoldProgress));
	}
};

// An entry as a screen would design it: label, icon and key texts, and a button one level down
// (with a second one below it that the bar must not pick).
class UActionBarTestEntryWidget : public UVessaUserWidget
{
	UCLASS_BODY(UActionBarTestEntryWidget, UVessaUserWidget, VessaGUIControlsTests)

public:
	void NativeOnInitialized() override
	{
		Super::NativeOnInitialized();
		// The order of the children matters: Label, Icon, Key and Row become children 0 to 3, and
		// the click test finds the button as the first child of child 3.
		UActionBarTestEntry* Entry = AddComponent<UActionBarTestEntry>();
		Entry->SetLabelText(Cast<UVessaText>(Child(TEXT("Label"), this)->CreateNewVisual(UVessaText::StaticClass())));
		Entry->SetIconImage(Cast<UVessaImage>(Child(TEXT("Icon"), this)->CreateNewVisual(UVessaImage::StaticClass())));
		Entry->SetKeyText(Cast<UVessaText>(Child(TEXT("Key"), this)->CreateNewVisual(UVessaText::StaticClass())));
		UVessaWidget* Row = Child(TEXT("Row"), this);
		UVessaWidget* ButtonWidget = Child(TEXT("Button"), Row);
		ButtonWidget->AddComponent<UUIButton>();
		Child(TEXT("Inner"), ButtonWidget)->AddComponent<UUIButton>();
	}

	UVessaWidget* Child(const TCHAR* Name, UVessaWidget* Parent)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(this);
		Widget->SetDisplayName(Name);
		// The parent is set before the caller adds a component, so a component added to the
		// returned widget finds it already in its place in the tree.
		Widget->SetParentBeforeAwake(Parent);
		return Widget;
	}
};

// A widget that can switch tabs while bCan is set.
class UActionBarTestTabTarget : public UVessaUIBehaviour, public IVessaUITabSwitchTarget
{
	UCLASS_BODY(UActionBarTestTabTarget, UVessaUIBehaviour, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IVessaUITabSwitchTarget)

public:
	bool CanSwitchTabs(int32 UserIndex) const override
	{
		(void)UserIndex;
		// The user is ignored, so the focused widget offers tabs to whichever user is asked about.
		return bCan;
	}
	bool SwitchTab(int32 UserIndex, bool bForward) override
	{
		(void)UserIndex;
		(void)bForward;
		return bCan;
	}
	// A plain field that announces nothing: after changing it a test has to call Rebuild before
	// the bar's prompts follow.
	bool bCan = true;
};

// The callback of a registered action: notes the action's name in the journal.
class UActionBarTestProbe : public UObject
{
	UCLASS_BODY(UActionBarTestProbe, UObject, VessaGUIControlsTests)

public:
	// Register binds this function by its name, so renaming it means changing the text given to
	// BindUFunction too.
	UFUNCTION(Fire, FUNC_None)
	void Fire() { VessaControlsTests::Journal().Add(TEXT("ran:") + Name); }
	FString Name;
};

namespace
{
// Player 0 with a controller, the action router with rows of one table, tab keys Q/E on the
// keyboard and the shoulders on a gamepad, and a bar on its own widget spawning test entries.
class FVessaUIActionBarTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		// The controller is spawned apart from the player, so the two are linked by hand in both
		// directions.
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);

		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		// The settings object is shared and outlives the test. Both key lists are saved here and
		// put back in TearDown, or later tests would run with these keys.
		SavedPrevious = Settings->PreviousTabKeys;
		SavedNext = Settings->NextTabKeys;
		// The lists mix devices so that position alone cannot give the right answer: a keyboard
		// user must get Q, the third key here, and a gamepad user the second key of either list.
		Settings->PreviousTabKeys = {FKey(TEXT("Touch1")), FKey(TEXT("Gamepad_LeftShoulder")), FKey(TEXT("Q"))};
		Settings->NextTabKeys = {FKey(TEXT("E")), FKey(TEXT("Gamepad_RightShoulder"))};

		Router = UVessaUIActionRouter::Get(World);
		Table = NewObject<UDataTable>(World);
		// The fixture's raw pointer does not keep the table from garbage collection; the root set
		// does, until TearDown takes it out again.
		Table->AddToRoot();
		// The table needs its row type before Register can add rows to it.
		Table->SetRowStruct(FVessaUIInputActionData::StaticStruct());
		Input = UVessaUIInputSubsystem::Get(World);
		// User stays null when there is no input subsystem, so the tests that use it assert it
		// first.
		User = Input ? Input->FindOrCreateInputUser(0) : nullptr;

		// Focusable carries no tab target yet. Until OfferTabs is called a bar has no tab prompts
		// to show.
		Focusable = AddWidget(TEXT("Tabs"));
		Focusable->SetIsFocusable(true);
		StartTree();
	}

	void TearDown() override
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->PreviousTabKeys = SavedPrevious;
		Settings->NextTabKeys = SavedNext;
		Table->RemoveFromRoot();
		FInteractionWorld::TearDown();
	}

	// Registered actions are listed newest first.
	FVessaUIActionHandle Register(const TCHAR* Name, const TCHAR* Keyboard, int32 UserIndex = 0)
	{
		FVessaUIInputActionData Data;
		Data.DisplayName = FText::FromString(Name);
		Data.KeyboardKey = FKey(Keyboard);
		// The name serves as display name, row name and probe name at once, so it has to be unique
		// within a test.
		Table->AddRow(FName(Name), Data);
		FDataTableRowHandle Row;
		Row.DataTable = Table;
		Row.RowName = FName(Name);
		UActionBarTestProbe* Probe = NewObject<UActionBarTestProbe>(World);
		Probe->Name = Name;
		Probes.Add(Probe);
		FVessaUIActionExecutedDelegate Callback;
		Callback.BindUFunction(Probe, FName(TEXT("Fire")));
		// UserIndex decides whose bar lists the action; the tests use 1 for actions that a bar of
		// user 0 must not show.
		return Router->RegisterAction(nullptr, Row, Callback, UserIndex, true);
	}

	void OfferTabs()
	{
		// The target is added before its widget takes the focus, so a look at the newly focused
		// widget already finds it.
		Focusable->AddComponent<UActionBarTestTabTarget>();
		// A failed ASSERT leaves only this helper; the calling test carries on.
		ASSERT_TRUE(UVessaUIInputServices::Get(World)->SetFocusedWidget(Focusable, 0));
	}

	UVessaUIActionBar* MakeBar(int32 MaxEntries = 8)
	{
		// Configured before its widget joins the started tree, as a designed screen would be.
		BarWidget = NewObject<UVessaWidget>(World);
		BarWidget->SetDisplayName(TEXT("Bar"));
		UVessaUIActionBar* Bar = BarWidget->AddComponent<UVessaUIActionBar>();
		// Class and limit are in place before StartTree, so the first build already uses them.
		// BarWidget then points at the newest bar only, and a test that makes several has to
		// destroy the earlier ones itself.
		Bar->EntryClass = UActionBarTestEntryWidget::StaticClass();
		Bar->MaxEntries = MaxEntries;
		BarWidget->SetParent(Root);
		StartTree();
		return Bar;
	}

	static TArray<FString> Names(const UVessaUIActionBar* Bar)
	{
		TArray<FString> Out;
		for (const FVessaUIActionBinding& Prompt : Bar->GetPrompts())
		{
			// Name and key are joined, as in "Previous tab/Q", so one array comparison covers
			// order, label and key choice.
			Out.Add(Prompt.DisplayName.ToString() + TEXT("/") + Prompt.Key.ToString());
		}
		return Out;
	}

	static UActionBarTestEntry* EntryOf(UVessaWidget* Widget) { return Widget->GetComponent<UActionBarTestEntry>(); }

	UVessaUIActionRouter* Router = nullptr;
	UDataTable* Table = nullptr;
	UVessaUIInputSubsystem* Input = nullptr;
	UVessaUIInputUser* User = nullptr;
	UVessaWidget* BarWidget = nullptr;
	UVessaWidget* Focusable = nullptr;
	TArray<UActionBarTestProbe*> Probes;
	TArray<FKey> SavedPrevious;
	TArray<FKey> SavedNext;
};
}

TEST_F(FVessaUIActionBarTest, PromptsAreTheRouterBindingsThenTheTabPromptsCutToMaxEntries)
{
	ASSERT_NE(Router, nullptr);
	for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("F")})
	{
		// Each name doubles as the keyboard key. E is missing from the list because it is already
		// the next-tab key.
		Register(Name, Name);
	}
	OfferTabs();
	struct FCase
	{
		int32 MaxEntries;
		TArray<FString> Expected;
	};
	// Five actions and two tab prompts make seven. A limit of 8 shows them all, 6 cuts the last
	// tab prompt, 3 cuts both along with the two oldest actions, and 0 or -4 counts as 1.
	const FCase Cases[] = {
		{8, {TEXT("F/F"), TEXT("D/D"), TEXT("C/C"), TEXT("B/B"), TEXT("A/A"), TEXT("Previous tab/Q"), TEXT("Next tab/E")}},
		{3, {TEXT("F/F"), TEXT("D/D"), TEXT("C/C")}},
		{6, {TEXT("F/F"), TEXT("D/D"), TEXT("C/C"), TEXT("B/B"), TEXT("A/A"), TEXT("Previous tab/Q")}},
		{0, {TEXT("F/F")}},
		{-4, {TEXT("F/F")}},
	};
	for (const FCase& Case : Cases)
	{
		UVessaUIActionBar* Bar = MakeBar(Case.MaxEntries);
		EXPECT_EQ(Names(Bar), Case.Expected) << "max " << Case.MaxEntries;
		ASSERT_EQ(Bar->GetEntryWidgets().Num(), Case.Expected.Num());
		// One entry per prompt, in order, each filled before it joined the bar.
		for (int32 Index = 0; Index < Case.Expected.Num(); ++Index)
		{
			UVessaWidget* Entry = Bar->GetEntryWidgets()[Index];
			EXPECT_EQ(Entry->GetParent(), BarWidget);
			EXPECT_EQ(Entry->GetSiblingIndex(), Index);
			EXPECT_EQ(EntryOf(Entry)->GetBinding().Key, Bar->GetPrompts()[Index].Key);
		}
		// The bar goes before the next case makes its own, so no two bars listen to the router at
		// once.
		BarWidget->DestroyWidget();
	}
	// The default limit of 8 leaves room for all seven prompts, so indexes 5 and 6 are the tab
	// prompts.
	const TArray<FVessaUIActionBinding> Tabs = MakeBar()->GetPrompts();
	EXPECT_EQ(Tabs[5].Handle.Id, -1);
	// Translations are looked up by namespace and key, so these are fixed here as well as the
	// English text.
	EXPECT_EQ(FTextInspector::GetNamespace(Tabs[5].DisplayName).Get(FString()), TEXT("VessaUIActionBar"));
	EXPECT_EQ(FTextInspector::GetKey(Tabs[5].DisplayName).Get(FString()), TEXT("PreviousTab"));
	EXPECT_EQ(FTextInspector::GetKey(Tabs[6].DisplayName).Get(FString()), TEXT("NextTab"));
}

TEST_F(FVessaUIActionBarTest, TabPromptsTakeTheFirstKeyOfTheUsersDeviceAndOnlyWhileSomethingCanSwitchTabs)
{
	ASSERT_NE(User, nullptr);
	UVessaUIActionBar* Bar = MakeBar();
	EXPECT_TRUE(Bar->GetPrompts().IsEmpty()) << "nothing to switch tabs";

	OfferTabs();
	struct FCase
	{
		EVessaUIInputDevice Device;
		TArray<FString> Expected;
	};
	// The touch key first in the previous-tab list is never shown; a touch user reads keyboard keys.
	const FCase Cases[] = {
		{EVessaUIInputDevice::Gamepad, {TEXT("Previous tab/Gamepad_LeftShoulder"), TEXT("Next tab/Gamepad_RightShoulder")}},
		{EVessaUIInputDevice::MouseAndKeyboard, {TEXT("Previous tab/Q"), TEXT("Next tab/E")}},
		{EVessaUIInputDevice::Touch, {TEXT("Previous tab/Q"), TEXT("Next tab/E")}},
	};
	// The expected keys differ between the first and second case, so a bar that missed the notice
	// would still show the shoulder buttons in the second.
	for (const FCase& Case : Cases)
	{
		// The device notice rebuilds the bar by itself.
		User->ReportInputDevice(Case.Device, 0);
		EXPECT_EQ(Names(Bar), Case.Expected) << "device " << static_cast<int32>(Case.Device);
	}

	// No key for the device: no prompt for that direction.
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->NextTabKeys = {FKey(TEXT("Gamepad_RightShoulder")), FKey(TEXT("Touch2"))};
	// Editing the settings directly sends no notice, hence the explicit Rebuild. The user is still
	// on touch from the last case and reads keyboard keys; the next-tab list now has none, which
	// leaves Q alone.
	Bar->Rebuild();
	EXPECT_EQ(Names(Bar), TArray<FString>({TEXT("Previous tab/Q")}));

	Focusable->GetComponent<UActionBarTestTabTarget>()->bCan = false;
	Bar->Rebuild();
	EXPECT_TRUE(Bar->GetPrompts().IsEmpty());
}

TEST_F(FVessaUIActionBarTest, TheBarRebuildsOnItsUsersNoticesOnly)
{
	ASSERT_NE(User, nullptr);
	Register(TEXT("Confirm"), TEXT("Enter"));
	UVessaUIActionBar* Bar = MakeBar();
	ASSERT_EQ(Bar->GetEntryWidgets().Num(), 1);
	// A rebuild makes new widgets, so the pointer tells whether one took place: the same pointer
	// means the bar was left alone, even where the count would be 1 either way.
	UVessaWidget* First = Bar->GetEntryWidgets()[0];

	// Another user's bindings change: the entry stays as it was.
	Register(TEXT("Elsewhere"), TEXT("X"), 1);
	ASSERT_EQ(Bar->GetEntryWidgets().Num(), 1);
	EXPECT_EQ(Bar->GetEntryWidgets()[0], First);

	// A gamepad model change rebuilds; the old entry is gone.
	User->SetGamepadModel(EVessaUIGamepadModel::PlayStation);
	ASSERT_EQ(Bar->GetEntryWidgets().Num(), 1);
	EXPECT_NE(Bar->GetEntryWidgets()[0], First);
	EXPECT_FALSE(IsValid(First));

	// The stored index is compared, not the resolved one: 0 replaces the default -1 and
	// rebuilds, 0 again changes nothing; another index moves every subscription to that user.
	UVessaWidget* Second = Bar->GetEntryWidgets()[0];
	Bar->SetUserIndex(0);
	UVessaWidget* Third = Bar->GetEntryWidgets()[0];
	EXPECT_NE(Third, Second);
	Bar->SetUserIndex(0);
	EXPECT_EQ(Bar->GetEntryWidgets()[0], Third);
	Bar->SetUserIndex(1);
	// This action was registered while the bar belonged to user 0. It shows now because the switch
	// reads the new user's bindings afresh.
	EXPECT_EQ(Names(Bar), TArray<FString>({TEXT("Elsewhere/X")}));
	UVessaWidget* OfUserOne = Bar->GetEntryWidgets()[0];
	// Two kinds of notice are tried for user 0, a new binding and a device change; a subscription
	// left behind for either would replace the entry.
	Register(TEXT("Back"), TEXT("Escape"), 0);
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, 0);
	EXPECT_EQ(Bar->GetEntryWidgets()[0], OfUserOne) << "user 0's notices reached a bar of user 1";
	Register(TEXT("Other"), TEXT("Y"), 1);
	EXPECT_EQ(Names(Bar), TArray<FString>({TEXT("Other/Y"), TEXT("Elsewhere/X")}));

	// Disabled, the bar holds no entries and hears nothing.
	BarWidget->SetWidgetActive(false);
	EXPECT_TRUE(Bar->GetEntryWidgets().IsEmpty());
	EXPECT_FALSE(IsValid(OfUserOne));
	// Registered for user 1, whom the bar still belongs to, so the empty list comes from the bar
	// being disabled and not from the wrong user.
	Register(TEXT("Late"), TEXT("Z"), 1);
	EXPECT_TRUE(Bar->GetEntryWidgets().IsEmpty());
}

TEST_F(FVessaUIActionBarTest, AnEntryShowsEitherItsIconOrItsKeyName)
{
	// The entry is tested without a bar: the test hands it bindings directly.
	UActionBarTestEntryWidget* Widget = static_cast<UActionBarTestEntryWidget*>(
		UVessaUserWidget::CreateWidgetInstance(World, UActionBarTestEntryWidget::StaticClass(), Root));
	StartTree();
	UActionBarTestEntry* Entry = EntryOf(Widget);
	UVessaImage* Image = Entry->IconImage.Get();
	UVessaText* Key = Entry->KeyText.Get();
	ASSERT_TRUE(Image && Key && Entry->LabelText.IsValid());

	struct FCase
	{
		const TCHAR* What;
		// A soft pointer made from a path is not checked against its type until it is resolved,
		// which is how the third case can name an object that is no texture.
		TSoftObjectPtr<UTexture2D> Icon;
		bool bShowsIcon;
	};
	// A reference to something that is no 2D texture counts as no icon.
	const FCase Cases[] = {
		{TEXT("texture"), TSoftObjectPtr<UTexture2D>(WhiteTexture), true},
		{TEXT("none"), TSoftObjectPtr<UTexture2D>(), false},
		{TEXT("not a texture"), TSoftObjectPtr<UTexture2D>(FSoftObjectPath(BlockData)), false},
	};
	for (const FCase& Case : Cases)
	{
		VessaControlsTests::Journal().Reset();
		FVessaUIActionBinding Binding;
		Binding.Handle = FVessaUIActionHandle(4);
		Binding.DisplayName = FText::FromString(TEXT("Confirm"));
		Binding.Key = FKey(TEXT("Gamepad_FaceButton_Bottom"));
		Binding.Icon = Case.Icon;
		Entry->SetBinding(Binding);
		EXPECT_EQ(Entry->LabelText->GetText().ToString(), TEXT("Confirm")) << TCHAR_TO_UTF8(Case.What);
		// The key text is filled in even when the icon is shown; visibility alone decides which of
		// the two is seen.
		EXPECT_EQ(Key->GetText().ToString(), TEXT("Gamepad Face Button Bottom")) << TCHAR_TO_UTF8(Case.What);
		EXPECT_EQ(Image->GetWidget()->GetVisibility(), Case.bShowsIcon ? EVessaWidgetVisibility::Visible : EVessaWidgetVisibility::Collapsed) << TCHAR_TO_UTF8(Case.What);
		EXPECT_EQ(Key->GetWidget()->GetVisibility(), Case.bShowsIcon ? EVessaWidgetVisibility::Collapsed : EVessaWidgetVisibility::Visible) << TCHAR_TO_UTF8(Case.What);
		EXPECT_EQ(VessaControlsTests::Journal(), TArray<FString>({TEXT("binding:Confirm")})) << TCHAR_TO_UTF8(Case.What);
	}
	Entry->SetBinding(FVessaUIActionBinding());
	// The first case set this texture and it has stayed through three bindings without an icon, so
	// the brush says nothing about whether an icon is showing.
	EXPECT_EQ(Image->GetBrush().ResourceObject, WhiteTexture) << "no icon leaves the last texture in the hidden image";
}

TEST_F(FVessaUIActionBarTest, HoldProgressReachesTheEntryOfItsHandleWhenItMoves)
{
	ASSERT_NE(Router, nullptr);
	UActionBarTestEntryWidget* Widget = static_cast<UActionBarTestEntryWidget*>(
		UVessaUserWidget::CreateWidgetInstance(World, UActionBarTestEntryWidget::StaticClass(), Root));
	StartTree();
	UActionBarTestEntry* Entry = EntryOf(Widget);
	FVessaUIActionBinding Binding;
	Binding.Handle = FVessaUIActionHandle(7);
	Entry->SetBinding(Binding);
	VessaControlsTests::Journal().Reset();

	struct FCase
	{
		int32 HandleId;
		float Progress;
		bool bRaised;
	};
	// The cases build on one another, since each leaves its progress stored for the next: 0, then
	// 0.25, 0.75 and back to 0. Reordering them changes what counts as a move.
	const FCase Cases[] = {
		{3, 0.5f, false},    // another action
		{7, 1e-9f, false},   // within the threshold of the stored 0
		{7, 0.25f, true},
		{7, 0.25f, false},   // unchanged
		{7, 0.75f, true},
		{7, 0.f, true},
	};
	for (const FCase& Case : Cases)
	{
		const float Before = Entry->GetHoldProgress();
		Router->OnHoldProgressChanged.Broadcast(Case.HandleId, Case.Progress);
		EXPECT_EQ(VessaControlsTests::Journal().Num(), Case.bRaised ? 1 : 0) << Case.HandleId << " " << Case.Progress;
		// An ignored change is not stored either. Later values are still compared with the last
		// one raised, so tiny steps add up until they pass the threshold.
		EXPECT_EQ(Entry->GetHoldProgress(), Case.bRaised ? Case.Progress : Before);
		VessaControlsTests::Journal().Reset();
	}

	// A disabled entry no longer listens.
	Widget->SetWidgetActive(false);
	// 0.5 is far from the stored 0 and the handle matches, so an entry still listening would have
	// written to the journal.
	Router->OnHoldProgressChanged.Broadcast(7, 0.5f);
	EXPECT_TRUE(VessaControlsTests::Journal().IsEmpty());
}

TEST_F(FVessaUIActionBarTest, ClickingAnEntryButtonRunsItsActionUntilTheBarIsGone)
{
	ASSERT_NE(Router, nullptr);
	Register(TEXT("Confirm"), TEXT("Enter"));
	OfferTabs();
	UVessaUIActionBar* Bar = MakeBar();
	ASSERT_EQ(Bar->GetEntryWidgets().Num(), 3);
	// Child 3 of an entry is its Row, whose first child is the button.
	auto ButtonOf = [](UVessaWidget* Entry) { return Entry->GetChildren()[3]->GetChildren()[0]->GetComponent<UUIButton>(); };
	UUIButton* ConfirmButton = ButtonOf(Bar->GetEntryWidgets()[0]);
	// Entry 0 is Confirm; entries 1 and 2 are the previous-tab and next-tab prompts.
	UUIButton* TabButton = ButtonOf(Bar->GetEntryWidgets()[1]);
	UUIButton* Inner = Bar->GetEntryWidgets()[0]->GetChildren()[3]->GetChildren()[0]->GetChildren()[0]->GetComponent<UUIButton>();
	ASSERT_TRUE(ConfirmButton && TabButton && Inner);

	// A click by another user's pointer runs the entry's action all the same.
	VessaControlsTests::Journal().Reset();
	UVessaPointerEventData* Data = Pointer();
	Data->UserIndex = 1;
	// Down, up and click go through the button's own handlers. The later checks broadcast
	// OnClickNative instead, which tests just who is subscribed.
	ConfirmButton->OnPointerDown_Implementation(Data);
	ConfirmButton->OnPointerUp_Implementation(Data);
	ConfirmButton->OnPointerClick_Implementation(Data);
	EXPECT_EQ(VessaControlsTests::Journal(), TArray<FString>({TEXT("ran:Confirm")}));

	// A tab prompt has no action, and the deeper button was never subscribed.
	VessaControlsTests::Journal().Reset();
	TabButton->OnClickNative.Broadcast();
	Inner->OnClickNative.Broadcast();
	EXPECT_TRUE(VessaControlsTests::Journal().IsEmpty());

	// The bar gone, a click reaching the old button runs nothing.
	Bar->DestroyComponent();
	ConfirmButton->OnClickNative.Broadcast();
	EXPECT_TRUE(VessaControlsTests::Journal().IsEmpty());
}

TEST_F(FVessaUIActionBarTest, ARebuildStartedFromAnEntrysListenerReplacesTheOneUnderWay)
{
	ASSERT_NE(Router, nullptr);
	Register(TEXT("A"), TEXT("A"));
	Register(TEXT("B"), TEXT("B"));
	UVessaUIActionBar* Bar = MakeBar();
	VessaControlsTests::Journal().Reset();
	// Set after MakeBar, so that the first build does not use the hook up.
	UActionBarTestEntry::OnNextBinding() = [Bar] { Bar->Rebuild(); };
	// The outer pass binds B, whose hook starts the inner pass; that binds B and A. An outer pass
	// that carried on would add a fourth line, binding:A.
	Bar->Rebuild();
	// The outer pass stops after its first entry; the inner one builds both.
	EXPECT_EQ(VessaControlsTests::Journal(), TArray<FString>({TEXT("binding:B"), TEXT("binding:B"), TEXT("binding:A")}));
	ASSERT_EQ(Bar->GetEntryWidgets().Num(), 2);
	// Counting the children as well shows that the outer pass's entry has left the bar's widget
	// and not merely the list of entries.
	EXPECT_EQ(BarWidget->GetChildren().Num(), 2);
	for (UVessaWidget* Entry : Bar->GetEntryWidgets())
	{
		EXPECT_TRUE(IsValid(Entry));
	}
}
