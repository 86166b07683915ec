/*
 * Drives a user widget's event bridge directly through the interfaces' Execute_ calls and checks
 * which script events come out, in what order, and what the bridge answers. Each test makes its
 * own world through FBridgeWorld, and the classes from MakePanelClass write into the shared
 * Events() list, so a test clears that list before the step it measures. The last test puts the
 * bridge on a plain widget to pin down its answers when no user widget stands behind it.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Engine/World.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaPointerEventData.h"
#include "UObject/ScriptClass.h"
#include "UserWidget/VessaUserWidgetEventBridge.h"

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;

namespace
{
struct FBridgeWorld
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UserWidgetBridge")));
	FBridgeWorld()
	{
		World->BeginPlay();
		// The list is a static that outlives a test, so lines from an earlier one are dropped
		// here.
		Events().Reset();
	}
	~FBridgeWorld() { World->DestroyWorld(false); }

	UVessaUserWidget* MakePanel(const TCHAR* ClassName)
	{
		UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(World, MakePanelClass(ClassName, UVessaUserWidget::StaticClass(), false));
		Panel->SetDisplayName(TEXT("Panel"));
		// Creation has already recorded its lifecycle lines; clearing them leaves the caller only
		// with what it triggers itself.
		Events().Reset();
		return Panel;
	}
};
}

TEST(VessaUserWidgetEventBridge, PointerEventsReachTheWidgetAndBubbleAsItAllows)
{
	FBridgeWorld Setup;
	UVessaUserWidget* Panel = Setup.MakePanel(TEXT("WBP_BridgePointer"));
	UVessaUserWidgetEventBridge* Bridge = Panel->GetEventBridge();
	ASSERT_NE(Bridge, nullptr);
	EXPECT_TRUE(Bridge->HasAnyFlags(RF_Transient));
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	EXPECT_TRUE(IVessaPointerClickInterface::Execute_OnPointerClick(Bridge, Data));
	// The click's return value follows this flag: true while bubbling is allowed, false
	// afterwards. The script event runs both times, hence the two equal lines below.
	Panel->SetAllowEventBubbleUp(false);
	EXPECT_FALSE(IVessaPointerClickInterface::Execute_OnPointerClick(Bridge, Data));
	EXPECT_EQ(Events(), TArray<FString>({TEXT("Panel:OnPointerClick"), TEXT("Panel:OnPointerClick")}));

	Events().Reset();
	// With a drag under way, entering raises OnDragEnter before OnPointerEnter. Ending the drag
	// adds OnDragCancelled only while bDropWasHandled is false, so the three calls give 2 + 2 + 1
	// lines.
	Data->bIsDragging = true;
	Data->DragOperation = NewObject<UVessaDragDropOperation>();
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(Bridge, Data);
	IVessaPointerDragInterface::Execute_OnPointerEndDrag(Bridge, Data);
	Data->DragOperation->bDropWasHandled = true;
	IVessaPointerDragInterface::Execute_OnPointerEndDrag(Bridge, Data);
	EXPECT_EQ(Events(), TArray<FString>({TEXT("Panel:OnDragEnter"), TEXT("Panel:OnPointerEnter"), TEXT("Panel:OnEndDrag"),
							TEXT("Panel:OnDragCancelled"), TEXT("Panel:OnEndDrag")}));
}

TEST(VessaUserWidgetEventBridge, KeysAreHandledWhenTheScriptSaysSo)
{
	FBridgeWorld Setup;
	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_BridgeKeys"), UVessaUserWidget::StaticClass(), false);
	UE::CoreUObject::OverrideEvent(Class, TEXT("ReceiveKeyDown"), [](UObject*, UFunction* Function, void* Parms) {
		*Function->GetParam<bool>(Parms, TEXT("ReturnValue")) = true;
	});
	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	UVessaKeyEventData* Key = NewObject<UVessaKeyEventData>();
	// Key up goes first because both calls share one Key: after the key down bHandled is already
	// true and could prove nothing about key up.
	IVessaKeyInterface::Execute_OnKeyUp(Panel->GetEventBridge(), Key);
	EXPECT_FALSE(Key->bHandled);
	IVessaKeyInterface::Execute_OnKeyDown(Panel->GetEventBridge(), Key);
	EXPECT_TRUE(Key->bHandled);
	// Null event data has to be tolerated; returning from the call is the whole check.
	IVessaKeyInterface::Execute_OnKeyDown(Panel->GetEventBridge(), nullptr);
}

TEST(VessaUserWidgetEventBridge, TickRaisesOnTickOnlyForAScriptOnTick)
{
	FBridgeWorld Setup;
	UVessaUserWidget* Quiet = Setup.MakePanel(TEXT("WBP_BridgeQuiet"));
	Quiet->SetWantsTick(true);
	Quiet->SetWantsTick(true);
	EXPECT_TRUE(Quiet->GetEventBridge()->CanExecuteTick());
	// MakePanelClass overrides no OnTick, so the tick is enabled here and still records nothing.
	Quiet->GetEventBridge()->Tick(0.5f);
	EXPECT_TRUE(Events().IsEmpty());

	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_BridgeTicking"), UVessaUserWidget::StaticClass(), false);
	// The override is put on the class before the instance is made, so that creation can see it
	// and turn the tick on.
	UE::CoreUObject::OverrideEvent(Class, TEXT("OnTick"), [](UObject*, UFunction* Function, void* Parms) {
		Events().Add(FString::Printf(TEXT("OnTick %.1f"), *Function->GetParam<float>(Parms, TEXT("DeltaTime"))));
	});
	UVessaUserWidget* Ticking = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	// A script OnTick asks for the tick by itself.
	EXPECT_TRUE(Ticking->GetWantsTick());
	EXPECT_TRUE(Ticking->GetEventBridge()->CanExecuteTick());
	Events().Reset();
	Ticking->GetEventBridge()->Tick(0.5f);
	EXPECT_EQ(Events(), TArray<FString>({TEXT("OnTick 0.5")}));
}

TEST(VessaUserWidgetEventBridge, WithoutAUserWidgetTheBridgeAnswersNeutrally)
{
	FBridgeWorld Setup;
	UVessaWidget* Plain = NewObject<UVessaWidget>(Setup.World);
	// The cast relies on AddComponent returning an object of the class it was given. The owner is
	// a plain UVessaWidget, so the bridge finds no user widget to ask: clicks bubble on,
	// navigation is refused and keys stay unhandled.
	UVessaUserWidgetEventBridge* Bridge = static_cast<UVessaUserWidgetEventBridge*>(Plain->AddComponent(UVessaUserWidgetEventBridge::StaticClass()));
	ASSERT_NE(Bridge, nullptr);
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	EXPECT_TRUE(IVessaPointerClickInterface::Execute_OnPointerClick(Bridge, Data));
	EXPECT_FALSE(IVessaNavigationInterface::Execute_CanNavigateHere(Bridge));
	TScriptInterface<IVessaNavigationInterface> Result;
	EXPECT_FALSE(IVessaNavigationInterface::Execute_OnNavigate(Bridge, EVessaUINavigationDirection::Left, Result));
	UVessaKeyEventData* Key = NewObject<UVessaKeyEventData>();
	IVessaKeyInterface::Execute_OnKeyDown(Bridge, Key);
	EXPECT_FALSE(Key->bHandled);
}
