#pragma once
// UVessaUIInputServices: what the widget core asks of the input system of a world: who holds
// focus, hover and capture, per user. The input module's subsystem derives from it and keeps
// the users; the base knows no users and answers accordingly.
#include "CoreMinimal.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaCanvas;

// A user's focus at one moment: its input record and how often its focus had changed by then.
struct FVessaUIFocusToken
{
	TWeakObjectPtr<UObject> InputRecord;
	int32 FocusChangeCount = 0;
	bool IsSet() const { return !InputRecord.IsExplicitlyNull(); }
};

class UVessaUIInputServices : public UWorldSubsystem
{
	UCLASS_BODY(UVessaUIInputServices, UWorldSubsystem, VessaGUI, CLASS_Abstract)

public:
	// The input services of the object's world; null without an engine, a world or services.
	static UVessaUIInputServices* Get(const UObject* WorldContextObject);

	virtual bool ApplyUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerId);
	virtual bool IsUserFocus(const UVessaWidget* Widget, int32 UserIndex, int32 PointerId) const;
	virtual void ReleaseUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerId);
	virtual bool IsUserFocusInside(const UVessaWidget* Widget, int32 UserIndex) const;
	virtual bool IsWidgetHovered(const UVessaWidget* Widget, int32 UserIndex) const;
	virtual bool IsWidgetCaptured(const UVessaWidget* Widget, int32 UserIndex, int32 PointerIndex) const;
	virtual void GetUserIndices(TArray<int32>& OutUserIndices) const;
	virtual UVessaWidget* GetFocusedWidget(int32 UserIndex) const;
	virtual FVessaUIFocusToken GetFocusToken(int32 UserIndex) const;

	virtual void RegisterScreenCanvas(UVessaCanvas* Canvas, int32 PlayerIndex);
};
