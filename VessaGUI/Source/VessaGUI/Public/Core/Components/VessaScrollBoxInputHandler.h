#pragma once
// UVessaScrollBoxInputHandler: the behaviour component a scroll box puts on its widget to
// receive pointer drags and wheel turns. It turns them into scroll offsets, overscroll and an
// inertial velocity of the scroll box, and its tick drives the scroll box's physics while
// anything moves.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "UObject/WeakObjectPtr.h"

class UVessaLayoutContainerScrollBox;

class UVessaScrollBoxInputHandler : public UVessaUIBehaviour, public IVessaPointerDragInterface, public IVessaPointerScrollInterface
{
	UCLASS_BODY(UVessaScrollBoxInputHandler, UVessaUIBehaviour, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)

public:
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;
	void Tick(float DeltaTime) override;

	bool IsDragging() const { return bDragging; }
	float GetDragVelocity() const { return DragVelocity; }

	// Written only by the scroll box.
	UPROPERTY(TargetLayout, CPF_Transient)
	TWeakObjectPtr<UVessaLayoutContainerScrollBox> TargetLayout;

private:
	UVessaLayoutContainerScrollBox* GetLiveScrollBox() const;

	bool bDragging = false;
	FVector LastDragWorldPoint = FVector(0, 0, 0);
	// Smoothed scroll speed of the current drag, in scroll units per second.
	float DragVelocity = 0.f;
};

#include "Layout/VessaLayoutContainerScrollBox.h"
