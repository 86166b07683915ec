#pragma once
// UVessaUIInputServices: what the widget core asks of the input system of a world: who holds
// focus, hover and capture, per user, the pointers' event data, input actions, drags and the
// event systems of the users. The input module's subsystem derives from it and keeps the
// users; the base knows no users and answers as the subsystem does for a user it does not
// have: false, none or nothing.
#include "CoreMinimal.h"
#include "Engine/DataTable.h"
#include "Event/VessaUIInputTypes.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaCanvas;
class UVessaPointerEventData;
class UVessaDragDropOperation;

// A user's focus at one moment: its input record and how often its focus had changed by then.
struct FVessaUIFocusToken
{
	TWeakObjectPtr<UObject> InputRecord;
	int64 FocusChangeCounter = 0;
	bool IsSet() const { return !InputRecord.IsExplicitlyNull(); }
	friend bool operator==(const FVessaUIFocusToken& A, const FVessaUIFocusToken& B)
	{
		return A.InputRecord == B.InputRecord && A.FocusChangeCounter == B.FocusChangeCounter;
	}
};

class UVessaUIInputServices : public UWorldSubsystem
{
	UCLASS_BODY(UVessaUIInputServices, UWorldSubsystem, VessaGUI, CLASS_Abstract)

public:
	// The input services of the object's world; null without an engine, a world or services.
	static UVessaUIInputServices* Get(const UObject* WorldContextObject);

	// The operations, in slot order.
	virtual bool SetFocusedWidgetForPointer(UVessaWidget* Widget, int32 UserIndex, int32 PointerID);
	virtual bool IsFocusedWidget(const UVessaWidget* Widget, int32 UserIndex) const;
	virtual void ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID);
	virtual bool HasFocusWithin(const UVessaWidget* Widget, int32 UserIndex) const;
	virtual bool IsHovered(const UVessaWidget* Widget, int32 UserIndex) const;
	// A negative pointer id asks about any pointer of the user.
	virtual bool IsPressed(const UVessaWidget* Widget, int32 UserIndex, int32 PointerID) const;
	virtual void GetUserIndices(TArray<int32>& OutUserIndices) const;
	virtual UVessaWidget* GetFocusedWidget(int32 UserIndex) const;
	virtual FVessaUIFocusToken GetFocusToken(int32 UserIndex) const;
	virtual bool SetFocusedWidget(UVessaWidget* Widget, int32 UserIndex);
	virtual UVessaWidget* GetScopeFocusTarget(int32 UserIndex) const;
	virtual EVessaUIFocusCause GetFocusCause(int32 UserIndex) const;
	virtual bool IsFocusVisible(int32 UserIndex) const;
	virtual UVessaPointerEventData* FindPointerEventData(int32 UserIndex, int32 PointerID) const;
	virtual bool HasActionRouter() const;
	virtual FVessaUIActionHandle RegisterAction(UVessaWidget* Widget, const FDataTableRowHandle& Action,
		const FVessaUIActionExecutedDelegate& Callback, int32 UserIndex, bool bDisplayInActionBar);
	virtual void UnregisterAction(FVessaUIActionHandle Handle);
	virtual bool IsDragInProgress() const;
	virtual UVessaDragDropOperation* GetDragOperation(int32 UserIndex) const;
	// The operation dragged by that pointer (the mouse's or a touch's), or null.
	virtual UVessaDragDropOperation* GetDragDroppingContent(int32 PointerID) const;
	virtual bool CancelActiveDrag();
	virtual void EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace);
	virtual void EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex);
};
