#pragma once
// IVessaUIScrollbarInterface: the components that can serve a scroll box as its scroll bar. The
// scroll box tells the bar where it stands and how much of the content shows, and listens to
// the bar's value changes.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "UObject/Object.h"

class UVessaUIScrollbarInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUIScrollbarInterface, VessaGUI)
};

class IVessaUIScrollbarInterface
{
	IINTERFACE_BODY(IVessaUIScrollbarInterface, UVessaUIScrollbarInterface)

public:
	using FValueChanged = TMulticastDelegate<void(float)>;
	// Value and size are fractions of the content: where the view starts and how much it shows.
	// With bNotify the bar raises its value events when the value changed.
	virtual void SetScrollbarValueAndSize(float Value, float Size, bool bNotify)
	{
		(void)Value;
		(void)Size;
		(void)bNotify;
	}
	// Raised with the new value when the user moves the bar; null for a bar that never moves.
	virtual FValueChanged* GetScrollbarValueChangedEvent() { return nullptr; }
};
