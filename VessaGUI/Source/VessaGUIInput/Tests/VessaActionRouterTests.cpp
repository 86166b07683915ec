/*
 * Checks how action rows are stored and loaded, how the router turns keys into registered
 * callbacks, and how the trigger component ties a widget to one action. The usual path is to add a
 * row to the table of a FRouterWorld, register it with a probe and send keys as one user. What ran
 * is then read from one shared journal, which TakeJournal empties, so an earlier step must be
 * taken out before the next is judged. Frame lets time pass, which moves holds forward and gives
 * components their first start.
 */
#include "Engine/DataTable.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"
#include "EnhancedInputSubsystems.h"
#include "EnhancedPlayerInput.h"
#include "Event/VessaKeyInterface.h"
#include "InputMappingContext.h"
#include "UObject/SoftObjectPtr.h"
#include "VessaInputTestWorld.h"
#include "VessaUIActionRouter.h"
#include "VessaUIActionTrigger.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "UserWidget/VessaUserWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The callback target of one registration: it notes its name in the journal when run.
class UActionProbe : public UObject
{
	UCLASS_BODY(UActionProbe, UObject, VessaGUIInputTests)

public:
	// Probe() binds this by the name Fire through BindUFunction, so it has to stay a reflected
	// function under that name.
	UFUNCTION(Fire, FUNC_None)
	void Fire() { VessaInputTests::Journal().Add(Name); }
	FString Name;
};

// Takes every key its widget is sent while bTake is set.
class UKeyTaker : public UVessaUIBehaviour, public IVessaKeyInterface
{
	UCLASS_BODY(UKeyTaker, UVessaUIBehaviour, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	void OnKeyDown_Implementation(UVessaKeyEventData* EventData) override { Take(EventData, TEXT("Down")); }
	void OnKeyUp_Implementation(UVessaKeyEventData* EventData) override { Take(EventData, TEXT("Up")); }
	void OnAnalogValueChanged_Implementation(UVessaKeyEventData* EventData) override { Take(EventData, TEXT("Analog")); }
	void Take(UVessaKeyEventData* EventData, const TCHAR* What)
	{
		// The event is noted before bTake is looked at, so Seen also lists events that the widget
		// was sent and let pass on.
		Seen.Add(EventData->bIsRepeat ? FString(What) + TEXT("+Repeat") : FString(What));
		if (bTake)
		{
			// A handled event stops here: the router reports the key as consumed and runs no
			// action for it.
			EventData->SetHandled();
		}
	}
	bool bTake = true;
	TArray<FString> Seen;
};

// Counts its script event.
class UCountingTrigger : public UVessaUIActionTrigger
{
	UCLASS_BODY(UCountingTrigger, UVessaUIActionTrigger, VessaGUIInputTests)

public:
	void ReceiveOnActionTriggered_Implementation() override { ++Triggered; }
	int32 Triggered = 0;
};

namespace
{
struct FRouterWorld : FVessaInputTestWorld
{
	FRouterWorld()
	{
		Router = UVessaUIActionRouter::Get(World);
		Table = NewObject<UDataTable>(World);
		// Nothing else holds the table: it must outlive the collections some tests run.
		Table->AddToRoot();
		// AddRow refuses rows of another structure and a later SetRowStruct empties the table, so
		// this comes before any Row() call.
		Table->SetRowStruct(FVessaUIInputActionData::StaticStruct());
	}
	// Undoes AddToRoot; a rooted object is not collected, so each test would otherwise leave its
	// table behind.
	~FRouterWorld() { Table->RemoveFromRoot(); }

	// The returned handle carries the table and the row name, not the data, so the router looks
	// the row up when it registers.
	FDataTableRowHandle Row(const TCHAR* Name, const FVessaUIInputActionData& Data)
	{
		Table->AddRow(FName(Name), Data);
		FDataTableRowHandle Handle;
		Handle.DataTable = Table;
		Handle.RowName = FName(Name);
		return Handle;
	}

	FVessaUIActionExecutedDelegate Probe(const TCHAR* Name)
	{
		UActionProbe* Object = NewObject<UActionProbe>(World);
		Object->Name = Name;
		Probes.Add(Object);
		FVessaUIActionExecutedDelegate Callback;
		Callback.BindUFunction(Object, FName(TEXT("Fire")));
		return Callback;
	}

	// Returns the plain id: 0 or more on success, -1 when the row cannot be resolved. Without a
	// scope the action is global.
	int32 Register(const TCHAR* Name, const FVessaUIInputActionData& Data, UVessaUINavigationScope* Scope = nullptr, int32 UserIndex = 0)
	{
		return Router->RegisterAction(Scope, Row(Name, Data), Probe(Name), UserIndex, true).Id;
	}

	// Each call makes a root widget of its own with a scope on it. Of two such scopes the one with
	// the higher sort order covers the other: Dialog at 5 shuts out the actions of Menu at 0.
	UVessaUINavigationScope* Scope(const TCHAR* Name, int32 SortOrder)
	{
		return Root(Name, SortOrder)->AddComponent<UVessaUINavigationScope>();
	}

	// Speaks to the router directly as user 0 and so goes round the key records that the user's
	// own routing keeps; tests about repeats go through User() instead.
	bool Press(const FKey& Key, bool bShift = false, bool bCtrl = false)
	{
		return Router->HandleKeyWithModifiers(0, Key, true, bShift, bCtrl, false, false);
	}
	bool Release(const FKey& Key) { return Router->HandleKeyWithModifiers(0, Key, false, false, false, false, false); }

	UEnhancedInputLocalPlayerSubsystem* EnhancedInput() const
	{
		return GameInstance->GetLocalPlayerByIndex(0)->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
	}

	UVessaUIActionRouter* Router = nullptr;
	UDataTable* Table = nullptr;
	TArray<UActionProbe*> Probes;
};

FVessaUIInputActionData Keyed(const FKey& Keyboard, const FKey& Gamepad = FKey())
{
	FVessaUIInputActionData Data;
	Data.KeyboardKey = Keyboard;
	Data.GamepadKey = Gamepad;
	return Data;
}

// HoldTime is in seconds, and progress is the held time divided by it: 0.3 s of a 0.5 s hold reads
// as 0.6.
FVessaUIInputActionData Held(const FKey& Keyboard, float HoldTime)
{
	FVessaUIInputActionData Data = Keyed(Keyboard);
	Data.HoldTime = HoldTime;
	return Data;
}
}

TEST(VessaDataTable, RowsAreFoundByTheirStructureOrABaseOfIt)
{
	UDataTable* Table = NewObject<UDataTable>(GetTransientPackage());
	Table->SetRowStruct(FVessaUIInputActionData::StaticStruct());
	EXPECT_TRUE(Table->AddRow(FName(TEXT("Confirm")), Keyed(EKeys::Enter)));
	EXPECT_FALSE(Table->AddRow(FName(TEXT("Wrong")), FVessaUIActionBinding())) << "not the table's row structure";
	ASSERT_NE(Table->FindRow<FVessaUIInputActionData>(FName(TEXT("Confirm")), TEXT("Test")), nullptr);
	EXPECT_EQ(Table->FindRow<FVessaUIInputActionData>(FName(TEXT("Confirm")), TEXT("Test"))->KeyboardKey, EKeys::Enter);
	EXPECT_NE(Table->FindRow<FTableRowBase>(FName(TEXT("Confirm")), TEXT("Test")), nullptr) << "a base of the row structure";
	EXPECT_EQ(Table->FindRow<FVessaUIActionBinding>(FName(TEXT("Confirm")), TEXT("Test")), nullptr);
	EXPECT_EQ(Table->FindRow<FVessaUIInputActionData>(FName(TEXT("Missing")), TEXT("Test"), false), nullptr);
	EXPECT_EQ(Table->GetRowNames(), TArray<FName>({FName(TEXT("Confirm"))}));
	Table->SetRowStruct(FVessaUIActionBinding::StaticStruct());
	EXPECT_EQ(Table->GetNumRows(), 0) << "rows of another structure go with it";
}

TEST(VessaDataTable, TablesLoadFromJsonPackagesAndRowsThatDoNotReadAreLeftOut)
{
	// The process id keeps test processes that run at the same time out of each other's folder.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("vessa-table-content-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Tables");
	// Maps /Game/ onto the temporary folder; the object paths loaded below resolve through it, so
	// it comes before the first LoadObject.
	FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()) + TEXT("/"));
	const FString RowStruct = FVessaUIInputActionData::StaticStruct()->GetPathName();
	const FString Text = FString::Printf(TEXT(R"({ "Objects": [ { "Class": "/Script/Engine.DataTable", "Name": "UIActions",
		"RowStruct": "%s", "Rows": [
		{ "Name": "Confirm", "Values": { "KeyboardKey": "Enter", "HoldTime": 0.5 } },
		{ "Name": "Broken", "Values": { "HoldTime": [ 1 ] } },
		{ "Name": "Confirm", "Values": { "KeyboardKey": "SpaceBar" } },
		{ "Values": { } },
		{ "Name": "Back", "Values": { "KeyboardKey": "Escape", "bRequiresCtrl": true } } ] } ] })"),
		*RowStruct);
	// The stream is a temporary that closes at the end of the statement, so the file is complete
	// on disk before it is loaded.
	std::ofstream(Root / "Tables/UIActions.json", std::ios::binary) << TCHAR_TO_UTF8(*Text);
	std::ofstream(Root / "Tables/NoRows.json", std::ios::binary)
		<< R"({ "Objects": [ { "Class": "/Script/Engine.DataTable", "Name": "NoRows", "RowStruct": "/Script/Nowhere.NoSuchRow", "Rows": [ { "Name": "A" } ] } ] })";

	UDataTable* Table = LoadObject<UDataTable>(nullptr, TEXT("/Game/Tables/UIActions.UIActions"));
	ASSERT_NE(Table, nullptr);
	EXPECT_EQ(Table->GetRowStruct(), FVessaUIInputActionData::StaticStruct());
	// Five rows go in and two come out: Broken gives an array for a number, the second Confirm
	// repeats a name, and one row has no name. The rows that stay keep their order in the file.
	EXPECT_EQ(Table->GetRowNames(), TArray<FName>({FName(TEXT("Confirm")), FName(TEXT("Back"))})) << "bad, doubled and nameless rows are left out";
	const FVessaUIInputActionData* Confirm = Table->FindRow<FVessaUIInputActionData>(FName(TEXT("Confirm")), TEXT("Test"));
	ASSERT_NE(Confirm, nullptr);
	EXPECT_EQ(Confirm->KeyboardKey, EKeys::Enter) << "the first of two rows of one name stays";
	EXPECT_FLOAT_EQ(Confirm->HoldTime, 0.5f);

	// Saved and loaded again under another name, the rows come back as they were.
	ASSERT_TRUE(UE::CoreUObject::SavePackage(Table->GetOutermost(), *FString((Root / "Tables/Copy.json").string().c_str())));
	// The package is found by the new file name, while the object inside still bears the name
	// UIActions that it was saved with.
	UDataTable* Copy = LoadObject<UDataTable>(nullptr, TEXT("/Game/Tables/Copy.UIActions"));
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetRowNames(), Table->GetRowNames());
	const FVessaUIInputActionData* Back = Copy->FindRow<FVessaUIInputActionData>(FName(TEXT("Back")), TEXT("Test"));
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->KeyboardKey, EKeys::Escape);
	EXPECT_TRUE(Back->bRequiresCtrl);

	// A table naming no known row structure loads empty, and lookups say so instead of failing hard.
	UDataTable* NoRows = LoadObject<UDataTable>(nullptr, TEXT("/Game/Tables/NoRows.NoRows"));
	ASSERT_NE(NoRows, nullptr);
	EXPECT_EQ(NoRows->GetNumRows(), 0);
	EXPECT_EQ(NoRows->FindRow<FVessaUIInputActionData>(FName(TEXT("A")), TEXT("Test")), nullptr);

	// The loaded table serves the router as a made one does.
	FRouterWorld W;
	FDataTableRowHandle Handle;
	Handle.DataTable = Table;
	Handle.RowName = FName(TEXT("Confirm"));
	EXPECT_GE(W.Router->RegisterAction(nullptr, Handle, W.Probe(TEXT("Loaded")), 0, true).Id, 0);
	EXPECT_TRUE(W.Press(EKeys::Enter));
	// The mount point belongs to the process, not to the test, so it is taken back before the
	// folder behind it is deleted.
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()) + TEXT("/"));
	std::filesystem::remove_all(Root);
}

TEST(VessaActionRouter, RegistrationHandlesPruningAndBindingsChanged)
{
	FRouterWorld W;
	ASSERT_NE(W.Router, nullptr);
	TArray<int32> Changed;
	W.Router->OnBindingsChanged.AddLambda([&](int32 User) { Changed.Add(User); });
	EXPECT_EQ(W.Register(TEXT("A"), Keyed(EKeys::Enter)), 0);
	EXPECT_EQ(W.Register(TEXT("B"), Keyed(EKeys::Escape), nullptr, 1), 1);
	// Three ways to fail, each giving -1: a name missing from the table, a handle with no table,
	// and a table of another structure that does hold a row named A.
	FDataTableRowHandle Missing;
	Missing.DataTable = W.Table;
	Missing.RowName = FName(TEXT("Nope"));
	EXPECT_EQ(W.Router->RegisterAction(nullptr, Missing, W.Probe(TEXT("X")), 0, true).Id, -1);
	EXPECT_EQ(W.Router->RegisterAction(nullptr, FDataTableRowHandle(), W.Probe(TEXT("X")), 0, true).Id, -1);
	UDataTable* Other = NewObject<UDataTable>(W.World);
	Other->SetRowStruct(FVessaUIActionBinding::StaticStruct());
	Other->AddRow(FName(TEXT("A")), FVessaUIActionBinding());
	FDataTableRowHandle WrongStruct;
	WrongStruct.DataTable = Other;
	WrongStruct.RowName = FName(TEXT("A"));
	EXPECT_EQ(W.Router->RegisterAction(nullptr, WrongStruct, W.Probe(TEXT("X")), 0, true).Id, -1);
	// Five calls were made and two succeeded, so a failed registration sends no notice.
	EXPECT_EQ(Changed, TArray<int32>({0, 1}));

	// A scope that dies without leaving its widget leaves its registration behind until the
	// next registration.
	UVessaUINavigationScope* Loose = NewObject<UVessaUINavigationScope>(W.World);
	// This one gets id 2, the id looked for after pruning.
	W.Register(TEXT("Scoped"), Keyed(EKeys::Tab), Loose);
	EXPECT_EQ(W.Router->GetRegisteredActions().Num(), 3);
	Loose->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(W.Router->GetRegisteredActions().Num(), 3);
	// This registration drops the dead entry and adds its own, 3 - 1 + 1 = 3. The count alone
	// could not show that, hence the search for id 2, which also proves that the id is not given
	// out again.
	W.Register(TEXT("Later"), Keyed(EKeys::F1));
	EXPECT_EQ(W.Router->GetRegisteredActions().Num(), 3);
	EXPECT_FALSE(W.Router->GetRegisteredActions().ContainsByPredicate([](const FVessaUIRegisteredAction& R) { return R.HandleId == 2; }));

	Changed.Reset();
	W.Router->RefreshInputActionKeys();
	EXPECT_EQ(Changed, TArray<int32>({0, 1})) << "users 0, 1, 0: once each, in first-seen order";
	Changed.Reset();
	W.Router->UnregisterAction(FVessaUIActionHandle(1));
	W.Router->UnregisterAction(FVessaUIActionHandle(1));
	EXPECT_EQ(Changed, TArray<int32>({1})) << "a second removal finds nothing";
}

TEST(VessaActionRouter, AScopeLeavingItsWidgetTakesItsActionsAlong)
{
	FRouterWorld W;
	UVessaUINavigationScope* Menu = W.Scope(TEXT("Menu"), 0);
	UVessaUINavigationScope* Dialog = W.Scope(TEXT("Dialog"), 5);
	const int32 MenuAction = W.Register(TEXT("MenuAction"), Keyed(EKeys::Tab), Menu);
	W.Register(TEXT("DialogAction"), Keyed(EKeys::Enter), Dialog);
	const int32 Global = W.Register(TEXT("Global"), Keyed(EKeys::F1));
	TArray<int32> Changed;
	W.Router->OnBindingsChanged.AddLambda([&](int32 User) { Changed.Add(User); });
	const auto Handles = [&W]() {
		TArray<int32> Out;
		for (const FVessaUIRegisteredAction& R : W.Router->GetRegisteredActions())
		{
			Out.Add(R.HandleId);
		}
		return Out;
	};
	// Unlike a scope that is merely collected, one removed from its widget clears its actions at
	// once and sends one notice, for user 0.
	Dialog->GetWidget()->RemoveComponent(Dialog);
	EXPECT_EQ(Handles(), TArray<int32>({MenuAction, Global}));
	EXPECT_EQ(Changed, TArray<int32>({0}));
	Menu->GetWidget()->DestroyWidget();
	EXPECT_EQ(Handles(), TArray<int32>({Global}));
}

TEST(VessaActionRouter, ScopedBeforeGlobalAndTheMostModifiersWin)
{
	FRouterWorld W;
	UVessaUINavigationScope* Scope = W.Scope(TEXT("Menu"), 0);
	// The scoped action is the older one here, so a rule of newest first would pick Global.
	W.Register(TEXT("Scoped"), Keyed(EKeys::Enter), Scope);
	W.Register(TEXT("Global"), Keyed(EKeys::Enter));
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Scoped")})) << "the scoped one fires although the global one is newer";
	EXPECT_TRUE(W.Release(EKeys::Enter));
	EXPECT_FALSE(W.Release(EKeys::Enter)) << "no longer held";

	FVessaUIInputActionData Save = Keyed(EKeys::X);
	Save.bRequiresCtrl = true;
	W.Register(TEXT("CtrlX"), Save);
	W.Register(TEXT("X"), Keyed(EKeys::X));
	// Both rows match Ctrl+X, and CtrlX wins by asking for one modifier more, though X is newer. A
	// bare X matches just the plain row. Shift with Ctrl still runs CtrlX, since a modifier that
	// the row does not ask for does not rule it out.
	W.Press(EKeys::X, false, true);
	W.Press(EKeys::X);
	W.Press(EKeys::X, true, true);
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("CtrlX"), TEXT("X"), TEXT("CtrlX")}));

	// A covered scope's action neither runs nor prompts.
	const int32 Covered = W.Register(TEXT("Covered"), Keyed(EKeys::Tab), Scope);
	// The dialog has no actions of its own; lying above the menu is enough to shut out the menu's.
	W.Scope(TEXT("Dialog"), 5);
	EXPECT_FALSE(W.Router->ExecuteAction(FVessaUIActionHandle(Covered)));
	EXPECT_FALSE(W.Press(EKeys::Tab));
	TArray<FVessaUIActionBinding> Prompts;
	W.Router->GetDisplayBindings(0, Prompts);
	EXPECT_FALSE(Prompts.ContainsByPredicate([&](const FVessaUIActionBinding& B) { return B.Handle.Id == Covered; }));
	EXPECT_EQ(Prompts.Num(), 3) << "the three global rows, newest first";
	EXPECT_EQ(Prompts[0].Key, EKeys::X);
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
	EXPECT_FALSE(W.Router->ExecuteAction(FVessaUIActionHandle(-1)));
}

TEST(VessaActionRouter, OwnKeysBeatMappedKeysAndMappedKeysPromptByDevice)
{
	FRouterWorld W;
	UInputAction* Action = NewObject<UInputAction>(W.World);
	UInputMappingContext* Context = NewObject<UInputMappingContext>(W.World);
	Context->MapKey(Action, EKeys::Enter);
	Context->MapKey(Action, EKeys::TouchKeys[0]);
	Context->MapKey(Action, EKeys::Gamepad_FaceButton_Bottom);
	Context->MapKey(Action, EKeys::SpaceBar);
	// Mapping contexts apply to an enhanced player input; the test's controller gets one.
	W.Controller->PlayerInput = NewObject<UEnhancedPlayerInput>(W.Controller);
	ASSERT_NE(W.EnhancedInput(), nullptr);
	W.EnhancedInput()->AddMappingContext(Context, 0);

	FVessaUIInputActionData Mapped;
	Mapped.InputAction = TSoftObjectPtr<UInputAction>(Action);
	W.Register(TEXT("Mapped"), Mapped);
	W.Register(TEXT("Own"), Keyed(EKeys::Enter));
	// Enter belongs to both rows and runs Own alone, while SpaceBar comes from the mapping only
	// and reaches Mapped. The double claim is what makes Enter a conflicting key.
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_TRUE(W.Press(EKeys::SpaceBar));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Own"), TEXT("Mapped")}));
	EXPECT_TRUE(W.Router->GetConflictingKeys().Contains(EKeys::Enter));
	EXPECT_FALSE(W.Router->GetConflictingKeys().Contains(EKeys::SpaceBar));

	// Keys are asked once per registration until refreshed.
	Context->UnmapKey(Action, EKeys::SpaceBar);
	// The mapping is gone, but the router still answers from the keys it read earlier; the refresh
	// makes it ask again, and then the press finds no taker.
	EXPECT_TRUE(W.Press(EKeys::SpaceBar));
	W.Router->RefreshInputActionKeys();
	EXPECT_FALSE(W.Press(EKeys::SpaceBar));
	W.TakeJournal();

	TArray<FVessaUIActionBinding> Prompts;
	W.User()->ReportInputDevice(EVessaUIInputDevice::Touch, -1);
	W.Router->GetDisplayBindings(0, Prompts);
	ASSERT_EQ(Prompts.Num(), 1) << "on touch only a mapped key that is neither gamepad nor touch prompts";
	EXPECT_EQ(Prompts[0].Key, EKeys::Enter);
	W.User()->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	// Prompts still holds the touch prompt at this point, so a count of 1 shows that the call
	// replaces the content instead of adding to it.
	W.Router->GetDisplayBindings(0, Prompts);
	ASSERT_EQ(Prompts.Num(), 1) << "the own row names no gamepad key";
	EXPECT_EQ(Prompts[0].Key, EKeys::Gamepad_FaceButton_Bottom);

	// The gamepad is still the current device and this row has a gamepad key, so it would make a
	// second prompt if the flag did not keep it out.
	FVessaUIInputActionData Hidden = Keyed(EKeys::Escape, EKeys::Gamepad_FaceButton_Right);
	Hidden.bDisplayInActionBar = false;
	W.Register(TEXT("Hidden"), Hidden);
	W.Router->GetDisplayBindings(0, Prompts);
	EXPECT_EQ(Prompts.Num(), 1) << "a row not shown in the action bar gives no prompt";
}

TEST(VessaActionRouter, HoldsReportProgressAndFireOnce)
{
	FRouterWorld W;
	TArray<TPair<int32, float>> Reports;
	W.Router->OnHoldProgressChanged.AddLambda([&](int32 Id, float Progress) { Reports.Emplace(Id, Progress); });
	const int32 Hold = W.Register(TEXT("Hold"), Held(EKeys::Enter, 0.5f));
	W.Press(EKeys::Enter);
	W.Frame(0.1f);
	W.Frame(0.1f);
	W.Frame(0.1f);
	// Three frames of 0.1 s make 0.3 s, and 0.3 / 0.5 = 0.6. That is short of the end, so the
	// release below cancels the hold and reports 0.
	EXPECT_NEAR(W.Router->GetHoldProgress(FVessaUIActionHandle(Hold)), 0.6f, 1e-4f);
	W.Release(EKeys::Enter);
	ASSERT_FALSE(Reports.IsEmpty());
	EXPECT_EQ(Reports.Last().Value, 0.f);
	EXPECT_TRUE(W.TakeJournal().IsEmpty());

	W.Press(EKeys::Enter);
	// 0.125 has an exact binary form, so the fourth frame lands on 0.5 s with no rounding. The
	// other four frames show that a finished hold neither fires again nor changes its last report
	// of 1.
	for (int32 Frame = 0; Frame < 8; ++Frame)
	{
		W.Frame(0.125f);
	}
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Hold")})) << "held for 1 s: fires once, at 0.5 s";
	EXPECT_EQ(Reports.Last().Value, 1.f);
	W.Release(EKeys::Enter);

	// A hold whose scope is covered at 0.4 s drops to 0 and never fires.
	UVessaUINavigationScope* Scope = W.Scope(TEXT("Menu"), 0);
	const int32 Scoped = W.Register(TEXT("Scoped"), Held(EKeys::Tab, 1.f), Scope);
	W.Press(EKeys::Tab);
	// Cleared after the press, so the count below covers the frames alone: four reports of
	// progress, then one drop to 0. The second frame under the dialog adds none.
	Reports.Reset();
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		W.Frame(0.1f);
	}
	W.Scope(TEXT("Dialog"), 5);
	W.Frame(0.1f);
	W.Frame(0.1f);
	ASSERT_EQ(Reports.Num(), 5);
	EXPECT_EQ(Reports[3].Key, Scoped);
	EXPECT_NEAR(Reports[3].Value, 0.4f, 1e-4f);
	EXPECT_EQ(Reports[4].Value, 0.f);
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
}

TEST(VessaActionRouter, TwoUsersHoldingOneKeyKeepTheirOwnHolds)
{
	FRouterWorld W;
	// With no keyboard key, and the same gamepad key for both users, the user index is what
	// separates the two holds.
	FVessaUIInputActionData Pad = Keyed(FKey(), EKeys::Gamepad_FaceButton_Bottom);
	Pad.HoldTime = 0.5f;
	W.Register(TEXT("A"), Pad, nullptr, 0);
	W.Register(TEXT("B"), Pad, nullptr, 1);
	auto Key = [&W](int32 User, bool bDown)
	{ return W.Router->HandleKeyWithModifiers(User, EKeys::Gamepad_FaceButton_Bottom, bDown, false, false, false, false); };
	ASSERT_TRUE(Key(0, true));
	W.Frame(0.2f);
	ASSERT_TRUE(Key(1, true));
	W.Frame(0.1f);
	EXPECT_TRUE(Key(0, false)) << "A's release finds A's press";
	// A pressed at 0 s and B at 0.2 s. These frames reach 0.6 s, when B is at 0.4 s and A, had its
	// hold gone on, would have fired at 0.5 s. The next frame brings B to 0.5 s.
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		W.Frame(0.1f);
	}
	EXPECT_TRUE(W.TakeJournal().IsEmpty()) << "B has held 0.4 s, A let go";
	W.Frame(0.1f);
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("B")}));
	EXPECT_TRUE(Key(1, false));
	EXPECT_FALSE(Key(0, false)) << "A holds nothing any more";
}

TEST(VessaActionRouter, KeyRepeatsNeitherRestartAHoldNorPassAsFreshPresses)
{
	FRouterWorld W;
	W.Register(TEXT("Hold"), Held(EKeys::Enter, 0.5f));
	bool bText = false;
	// Going through the user leaves a key record of the press, by which later calls for the same
	// key count as repeats.
	ASSERT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	// The platform starts repeating after 0.3 s, then every 0.1 s.
	for (int32 Frame = 1; Frame <= 8; ++Frame)
	{
		W.Frame(0.1f);
		if (Frame >= 3)
		{
			// The repeats are consumed while the key is down. If each restarted the hold, its
			// clock would go back to 0 at every frame from the third on and the action would never
			// fire.
			EXPECT_TRUE(W.User()->RouteKeyToActions(EKeys::Enter, nullptr)) << "frame " << Frame;
		}
	}
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Hold")})) << "fires once, at 0.5 s";
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, false, nullptr, bText));

	// A field that took the press sees its repeats as repeats.
	UVessaWidget* Field = W.Widget(TEXT("Field"), nullptr, false);
	UKeyTaker* Taker = Field->AddComponent<UKeyTaker>();
	ASSERT_TRUE(W.Subsystem->SetFocusedWidget(Field, 0));
	ASSERT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	EXPECT_TRUE(W.User()->RouteKeyToActions(EKeys::Enter, nullptr));
	EXPECT_TRUE(W.User()->RouteKeyToActions(EKeys::Enter, nullptr));
	EXPECT_EQ(Taker->Seen, TArray<FString>({TEXT("Down"), TEXT("Down+Repeat"), TEXT("Down+Repeat")}));
	// One second is twice the hold time, so an empty journal shows that neither the press nor its
	// repeats started the hold, which is still registered on Enter.
	W.Frame(1.f);
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
}

TEST(VessaActionRouter, TheFocusedWidgetTakesKeysAndAnalogValuesFirst)
{
	FRouterWorld W;
	UVessaWidget* Field = W.Widget(TEXT("Field"), nullptr, false);
	UKeyTaker* Taker = Field->AddComponent<UKeyTaker>();
	ASSERT_TRUE(W.Subsystem->SetFocusedWidget(Field, 0));
	W.Register(TEXT("Confirm"), Keyed(EKeys::Enter));
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_TRUE(W.Release(EKeys::Enter)) << "the field's press is still a consumed release";
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
	Taker->bTake = false;
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Confirm")}));

	Taker->Seen.Reset();
	Taker->bTake = true;
	// The field takes 0.5. The step to 0.5009 is 0.0009, so the field is not asked and the earlier
	// yes is repeated, though it would now refuse. The step to 0.6 is large enough to ask again,
	// which gives false and the second entry in Seen.
	EXPECT_TRUE(W.Router->RouteAnalog(0, EKeys::Gamepad_LeftX, 0.5f));
	Taker->bTake = false;
	EXPECT_TRUE(W.Router->RouteAnalog(0, EKeys::Gamepad_LeftX, 0.5009f)) << "a move of 0.001 or less keeps the answer";
	EXPECT_FALSE(W.Router->RouteAnalog(0, EKeys::Gamepad_LeftX, 0.6f));
	EXPECT_EQ(Taker->Seen, TArray<FString>({TEXT("Analog"), TEXT("Analog")}));
}

TEST(VessaActionRouter, KeyRoutingAsksTheRouterFirst)
{
	FRouterWorld W;
	W.Register(TEXT("Confirm"), Keyed(EKeys::Enter));
	bool bText = false;
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	// The record is read between press and release, while the key is down; its code tells who took
	// the press.
	const FVessaUIKeyRecord* Record = W.User()->GetKeyRecords().Find(EKeys::Enter);
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->Code, EVessaUIKeyHandler::ActionRouter);
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, false, nullptr, bText));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Confirm")}));
	EXPECT_TRUE(W.Subsystem->HasActionRouter());
}

TEST(VessaActionTrigger, RegistersWhileItsWidgetTakesInputAndClicksIt)
{
	FRouterWorld W;
	UVessaWidget* Panel = W.Root(TEXT("Panel"));
	UVessaUINavigationScope* Scope = Panel->AddComponent<UVessaUINavigationScope>();
	UVessaWidget* Button = W.Widget(TEXT("Button"), Panel);
	UCountingTrigger* Trigger = Button->AddComponent<UCountingTrigger>();
	EXPECT_FALSE(Trigger->IsActionBound()) << "no action yet";
	const FDataTableRowHandle Confirm = W.Row(TEXT("Confirm"), Keyed(EKeys::Enter));
	Trigger->SetAction(Confirm);
	ASSERT_TRUE(Trigger->IsActionBound());
	const int32 First = Trigger->GetRegisteredHandle();
	// The trigger sits on the button, but its registration carries the scope found on the parent
	// panel.
	EXPECT_EQ(W.Router->GetRegisteredActions()[0].Scope.Get(), Scope);
	Trigger->SetAction(Confirm);
	EXPECT_EQ(Trigger->GetRegisteredHandle(), First) << "the same row does not re-register";

	// The router runs the trigger's callback, which clicks the button: the click lands in the
	// journal and the script event runs once.
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Button:Click")}));
	EXPECT_EQ(Trigger->Triggered, 1);
	EXPECT_EQ(Trigger->SyntheticPointerEvent->PointerID, -1);
	W.Release(EKeys::Enter);

	Trigger->SetAction(W.Row(TEXT("Back"), Keyed(EKeys::Escape)));
	EXPECT_EQ(W.Router->GetRegisteredActions().Num(), 1) << "the old handle went before the new one came";
	EXPECT_NE(Trigger->GetRegisteredHandle(), First);

	Button->SetIsEnabled(false);
	EXPECT_FALSE(Trigger->IsActionBound()) << "not interactable: unregistered";
	// A direct call skips the router, so the trigger has to check for itself that the widget takes
	// input.
	Trigger->TriggerAction();
	EXPECT_EQ(Trigger->Triggered, 1) << "a disabled widget is not clicked";
	Button->SetIsEnabled(true);
	EXPECT_TRUE(Trigger->IsActionBound());

	Button->SetWidgetActive(false);
	EXPECT_FALSE(Trigger->IsActionBound());
	// Set while the widget is inactive, so the explicit call below is refused and the flag first
	// takes effect when activation registers the action again.
	Trigger->bBindGlobally = true;
	Trigger->RegisterWithRouter();
	EXPECT_FALSE(Trigger->IsActionBound()) << "an inactive widget does not register";
	Button->SetWidgetActive(true);
	ASSERT_TRUE(Trigger->IsActionBound());
	// A weak pointer to a dead scope also reads as null, but is not explicitly null. That
	// difference sets a global action apart from a scoped one whose scope is gone.
	EXPECT_TRUE(W.Router->GetRegisteredActions().Last().Scope.IsExplicitlyNull()) << "bound globally inside a scope";
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
}

// Two local players whose controller ids are not their positions: a user widget's action is
// registered for its owner's position, and that user's key runs it.
TEST(VessaActionRouter, AUserWidgetListensAsItsOwningPlayersIndex)
{
	FRouterWorld W;
	// Positions 0 and 1 get controller ids 4 and 7, so using an id where a position is meant
	// cannot pass by chance.
	W.GameInstance->GetLocalPlayerByIndex(0)->SetControllerId(4);
	FString Error;
	// The last argument asks for no controller, so one is spawned and tied to the player by hand,
	// from both sides.
	ULocalPlayer* Second = W.GameInstance->CreateLocalPlayer(7, Error, false);
	ASSERT_NE(Second, nullptr) << TCHAR_TO_UTF8(*Error);
	ASSERT_EQ(W.GameInstance->GetLocalPlayerByIndex(1), Second);
	APlayerController* SecondController = W.World->SpawnActor<APlayerController>();
	Second->PlayerController = SecondController;
	SecondController->SetPlayer(Second);

	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(W.World, UVessaUserWidget::StaticClass());
	ASSERT_NE(Panel, nullptr);
	Panel->SetOwningPlayer(SecondController);
	ASSERT_EQ(Panel->GetOwningPlayerIndex(), 1);
	const FVessaUIActionHandle Handle = Panel->ListenForInputAction(W.Row(TEXT("Confirm"), Keyed(EKeys::Enter)), W.Probe(TEXT("Second")), true);
	ASSERT_GE(Handle.Id, 0);
	// Points into the router's own array, so it is read before anything else is registered or
	// removed.
	const FVessaUIRegisteredAction* Registration = W.Router->GetRegisteredActions().FindByPredicate(
		[&Handle](const FVessaUIRegisteredAction& R) { return R.HandleId == Handle.Id; });
	ASSERT_NE(Registration, nullptr);
	EXPECT_EQ(Registration->UserIndex, 1);
	// 7 is the second player's controller id. Keys are matched by position, so it finds no action.
	EXPECT_FALSE(W.Router->HandleKeyWithModifiers(7, EKeys::Enter, true, false, false, false, false)) << "not a user of its own";
	EXPECT_FALSE(W.Press(EKeys::Enter)) << "the first player's key";
	EXPECT_TRUE(W.Router->HandleKeyWithModifiers(1, EKeys::Enter, true, false, false, false, false));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Second")}));
}

// A loader or an editor fills the action without the setter; the trigger's first start
// registers it, so the widget answers its action from then on.
TEST(VessaActionTrigger, AnActionFilledInBeforeItsFirstStartIsRegisteredWhenItStarts)
{
	FRouterWorld W;
	UVessaWidget* Button = W.Root(TEXT("Button"));
	UCountingTrigger* Trigger = Button->AddComponent<UCountingTrigger>();
	// Writing the field directly goes past SetAction, so nothing is registered until the frame
	// below runs the trigger's first start.
	Trigger->Action = W.Row(TEXT("Confirm"), Keyed(EKeys::Enter));
	EXPECT_FALSE(Trigger->IsActionBound());
	W.Frame(0.1f);
	ASSERT_TRUE(Trigger->IsActionBound()) << "the first start registers it";
	EXPECT_TRUE(W.Press(EKeys::Enter));
	EXPECT_EQ(W.TakeJournal(), TArray<FString>({TEXT("Button:Click")}));
}
