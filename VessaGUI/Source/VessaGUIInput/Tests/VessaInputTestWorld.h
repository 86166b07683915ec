#pragma once
// A real game world with local player 0 and its controller, the input subsystem, an event
// system with a standalone module on an actor, and a screen raycaster that hit-tests widget
// rectangles in viewport pixels, front-most first. Recorders on the widgets write every event
// they get into one journal.
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerGestureInterface.h"
#include "Event/VessaPointerLongPressInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Templates/Function.h"

#include <ostream>
#include "VessaEventSystem.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace VessaInputTests
{
TArray<FString>& Journal();
}

// Records every pointer event its widget receives as "Widget:Event".
class UEventRecorder : public UVessaUIBehaviour,
					   public IVessaPointerEnterExitInterface,
					   public IVessaPointerDownUpInterface,
					   public IVessaPointerClickInterface,
					   public IVessaPointerDoubleClickInterface,
					   public IVessaPointerLongPressInterface,
					   public IVessaPointerDragInterface,
					   public IVessaPointerDragDropInterface,
					   public IVessaPointerScrollInterface,
					   public IVessaPointerSelectDeselectInterface,
					   public IVessaPointerGestureInterface
{
	UCLASS_BODY(UEventRecorder, UVessaUIBehaviour, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerLongPressInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragDropInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerSelectDeselectInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerGestureInterface)

public:
	bool Note(const TCHAR* What, UVessaBaseEventData* Data);
	bool OnPointerEnter_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Enter"), D); }
	bool OnPointerExit_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Exit"), D); }
	bool OnPointerDown_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Down"), D); }
	bool OnPointerUp_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Up"), D); }
	bool OnPointerClick_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Click"), D); }
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("DoubleClick"), D); }
	bool OnPointerLongPress_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("LongPress"), D); }
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("BeginDrag"), D); }
	bool OnPointerDrag_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Drag"), D); }
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("EndDrag"), D); }
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("DragDrop"), D); }
	bool OnPointerScroll_Implementation(UVessaPointerEventData* D) override { return Note(TEXT("Scroll"), D); }
	bool OnPointerSelect_Implementation(UVessaBaseEventData* D) override { return Note(TEXT("Select"), D); }
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* D) override { return Note(TEXT("Deselect"), D); }
	bool OnPointerPinch_Implementation(UVessaGestureEventData* D) override { return Note(TEXT("Pinch"), D); }
	bool OnPointerSwipe_Implementation(UVessaGestureEventData* D) override { return Note(TEXT("Swipe"), D); }

	// What the handlers answer: whether the event may go on to the parent.
	bool bBubble = false;
	// Runs inside the handler of the named event.
	FString HookEvent;
	TFunction<void(UVessaBaseEventData*)> Hook;
};

// Writes a widget's focus notices into the journal as "Widget:Received" and "Widget:Lost".
class UFocusJournal : public UObject
{
	UCLASS_BODY(UFocusJournal, UObject, VessaGUIInputTests)

public:
	static void Watch(UVessaWidget* Widget);
	UFUNCTION(HandleReceived, FUNC_None, "UserIndex", "PointerId")
	void HandleReceived(int32 UserIndex, int32 PointerId);
	UFUNCTION(HandleLost, FUNC_None, "UserIndex", "PointerId")
	void HandleLost(int32 UserIndex, int32 PointerId);
	FString Name;
};

// A screen raycaster over rectangles: the rectangles listed later lie on top.
class UTestRectRaycaster : public UVessaScreenSpaceRaycaster
{
	UCLASS_BODY(UTestRectRaycaster, UVessaScreenSpaceRaycaster, VessaGUIInputTests, TEXT("Engine"))

public:
	void Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		TArray<FVessaUIHitResult>& OutHits) override;
	void AddRect(UVessaWidget* Widget, float Left, float Top, float Right, float Bottom, float Distance = 100.f);

	struct FRect
	{
		TWeakObjectPtr<UVessaWidget> Widget;
		float Left, Top, Right, Bottom, Distance;
	};
	TArray<FRect> Rects;
	int32 Calls = 0;
};

class FVessaInputTestWorld
{
public:
	// With an actor class, that event-system actor is spawned (taking player 0's input)
	// in place of the plain actor with its own event system and module.
	explicit FVessaInputTestWorld(UClass* EventSystemActorClass = nullptr);
	~FVessaInputTestWorld();

	UVessaWidget* Widget(const TCHAR* Name, UVessaWidget* Parent = nullptr, bool bRecorder = true);
	UEventRecorder* Recorder(UVessaWidget* Widget) const;
	// A root with a canvas; its raycaster is made on demand.
	UVessaWidget* Root(const TCHAR* Name, int32 SortOrder = 0);
	UTestRectRaycaster* AddRaycaster(UVessaWidget* Root = nullptr);
	void Frame(float DeltaSeconds = 0.05f);
	void Move(float X, float Y) { Module->InputMouseMove(FVector(X, Y, 0)); }
	void Press(float X, float Y, EVessaUIMouseButtonType Button = EVessaUIMouseButtonType::Left) { Module->InputTrigger(FVector(X, Y, 0), true, Button); }
	void Release(float X, float Y, EVessaUIMouseButtonType Button = EVessaUIMouseButtonType::Left) { Module->InputTrigger(FVector(X, Y, 0), false, Button); }
	UVessaUIInputUser* User() const { return Subsystem->FindInputUser(0); }
	TArray<FString> TakeJournal();

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	APlayerController* Controller = nullptr;
	UVessaUIInputSubsystem* Subsystem = nullptr;
	AActor* EventSystemActor = nullptr;
	UVessaEventSystem* EventSystem = nullptr;
	UVessaStandaloneInputModule* Module = nullptr;
	UTestRectRaycaster* Raycaster = nullptr;
};

// Journals print as their entries when a comparison fails.
inline void PrintTo(const TArray<FString>& Entries, std::ostream* Out)
{
	*Out << "[";
	for (int32 I = 0; I < Entries.Num(); ++I)
	{
		*Out << (I ? ", " : "") << TCHAR_TO_UTF8(*Entries[I]);
	}
	*Out << "]";
}
