/*
 * Holds a control's look, layout and input options as public editable fields and keeps transient
 * pointers to the nodes that show them. Style is only the inline record, while the face is painted
 * from a resolved style, so reading Style does not tell what is on screen. Pointer input travels
 * from a trigger on the face to four pairs of events, a native and a script one each. The node
 * pointers are null until the parts are bound, so code that uses them early has to check first.
 */
#pragma once
// UVessaBorder: a decorated box. Its "Face" part shows the border style (background colour
// times BrushColor, corner radius, outline, brush); its "Content" part is a named slot whose
// children are padded, aligned and tinted; on request the face reports raw pointer events.
#include "Core/VessaUIControl.h"
#include "Delegates/Delegate.h"
#include "Layout/VessaLayoutTypes.h"
#include "Math/Color.h"
#include "Style/VessaUIStyles.h"
#include "UIEventTrigger.h"
#include "UObject/ScriptDelegates.h"

// Only pointers to these three types appear in this header, so forward declarations are enough;
// code that looks inside them includes their own headers.
class UVessaPointerEventData;
class UVessaUISpriteData_BaseObject;
class UTexture2D;

// One signature serves all four script events, so a single Blueprint handler can be bound to
// several of them, but it cannot tell from its parameter which one fired.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaBorderPointerEvent, UVessaPointerEventData*, PointerEvent);

class UVessaBorder : public UVessaUIControl
{
	UCLASS_BODY(UVessaBorder, UVessaUIControl, VessaGUIControls)

public:
	using FNativePointerEvent = TMulticastDelegate<void(UVessaPointerEventData*)>;

	// Does no work of its own: the starting values come from the member initialisers below.
	UVessaBorder() = default;

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	// Native body of a Blueprint-overridable event. Callers go through ApplyStyle, because calling
	// this one directly would skip a Blueprint override.
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaBorderStyle& InStyle);
	// Returns a copy of the inline record, so editing the result changes nothing until it is
	// handed back through SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaBorderStyle GetStyle() const { return Style; }
	UFUNCTION(SetBrush, FUNC_BlueprintCallable, "InBrush")
	void SetBrush(const FVessaUIFaceBrush& InBrush);
	UFUNCTION(SetBrushFromTexture, FUNC_BlueprintCallable, "InTexture")
	void SetBrushFromTexture(UTexture2D* InTexture);
	UFUNCTION(SetBrushFromSprite, FUNC_BlueprintCallable, "InSprite")
	void SetBrushFromSprite(UVessaUISpriteData_BaseObject* InSprite);
	// Of the resolved style: what the face shows, not the inline record.
	UFUNCTION(GetBrush, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaUIFaceBrush GetBrush() const;
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "InPadding")
	void SetPadding(FMargin InPadding);
	// Unlike the alignments and tints, padding has no field of its own in this class, so there is
	// no member for this getter to return directly.
	UFUNCTION(GetPadding, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FMargin GetPadding() const;
	UFUNCTION(SetBrushColor, FUNC_BlueprintCallable, "InBrushColor")
	void SetBrushColor(FColor InBrushColor);
	UFUNCTION(GetBrushColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetBrushColor() const { return BrushColor; }
	UFUNCTION(SetHorizontalAlignment, FUNC_BlueprintCallable, "InHorizontalAlignment")
	void SetHorizontalAlignment(EVessaPanelHorizontalAlignment InHorizontalAlignment);
	UFUNCTION(GetHorizontalAlignment, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaPanelHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	UFUNCTION(SetVerticalAlignment, FUNC_BlueprintCallable, "InVerticalAlignment")
	void SetVerticalAlignment(EVessaPanelVerticalAlignment InVerticalAlignment);
	UFUNCTION(GetVerticalAlignment, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaPanelVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	UFUNCTION(SetContentColorAndOpacity, FUNC_BlueprintCallable, "InContentColorAndOpacity")
	void SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity);
	UFUNCTION(GetContentColorAndOpacity, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FLinearColor GetContentColorAndOpacity() const { return ContentColorAndOpacity; }
	UFUNCTION(SetReportMouseEvents, FUNC_BlueprintCallable, "bInReportMouseEvents")
	void SetReportMouseEvents(bool bInReportMouseEvents);
	UFUNCTION(GetReportMouseEvents, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetReportMouseEvents() const { return bReportMouseEvents; }
	UFUNCTION(SetConsumeMouseEvents, FUNC_BlueprintCallable, "bInConsumeMouseEvents")
	void SetConsumeMouseEvents(bool bInConsumeMouseEvents);
	UFUNCTION(GetConsumeMouseEvents, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetConsumeMouseEvents() const { return bConsumeMouseEvents; }
	UFUNCTION(GetContentNode, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaWidget* GetContentNode() const { return ContentNode; }
	// Null while no trigger sits on the face, so check it before binding to it.
	UFUNCTION(GetEventTrigger, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UUIEventTrigger* GetEventTrigger() const { return EventTrigger; }
	// Not a reflected function, unlike GetContentNode, so only C++ can reach the face this way.
	UVessaWidget* GetFaceNode() const { return FaceNode; }

	// Puts a trigger on the face (or takes it away) to match bReportMouseEvents.
	void UpdateEventTrigger();

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaBorderStyle Style;
	UPROPERTY(HorizontalAlignment, CPF_Edit | CPF_BlueprintVisible)
	EVessaPanelHorizontalAlignment HorizontalAlignment = EVessaPanelHorizontalAlignment::Fill;
	UPROPERTY(VerticalAlignment, CPF_Edit | CPF_BlueprintVisible)
	EVessaPanelVerticalAlignment VerticalAlignment = EVessaPanelVerticalAlignment::Fill;
	// White is the neutral factor. A background channel of 200 times a brush channel of 128 gives
	// 200 * 128 / 255, about 100; with 255 it stays 200.
	UPROPERTY(BrushColor, CPF_Edit | CPF_BlueprintVisible)
	FColor BrushColor = FColor(255, 255, 255, 255);
	// Applies to the slot's children and not to the face, which has BrushColor. Channels are
	// floats here, so 1.0 and not 255 is the neutral value.
	UPROPERTY(ContentColorAndOpacity, CPF_Edit | CPF_BlueprintVisible)
	FLinearColor ContentColorAndOpacity = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	// Writing this field directly does not touch the trigger; the face follows only once
	// UpdateEventTrigger runs.
	UPROPERTY(bReportMouseEvents, CPF_Edit | CPF_BlueprintVisible)
	bool bReportMouseEvents = false;
	// Starts true while bReportMouseEvents starts false, so a border that merely has reporting
	// switched on already has its consume flag set.
	UPROPERTY(bConsumeMouseEvents, CPF_Edit | CPF_BlueprintVisible)
	bool bConsumeMouseEvents = true;
	// Each event fires its native twin first.
	UPROPERTY(OnMouseButtonDownEvent, CPF_BlueprintAssignable)
	FVessaBorderPointerEvent OnMouseButtonDownEvent;
	UPROPERTY(OnMouseButtonUpEvent, CPF_BlueprintAssignable)
	FVessaBorderPointerEvent OnMouseButtonUpEvent;
	UPROPERTY(OnMouseMoveEvent, CPF_BlueprintAssignable)
	FVessaBorderPointerEvent OnMouseMoveEvent;
	UPROPERTY(OnMouseDoubleClickEvent, CPF_BlueprintAssignable)
	FVessaBorderPointerEvent OnMouseDoubleClickEvent;
	// The native twins are not reflected properties, so Blueprint cannot bind them and their
	// listeners are not saved.
	FNativePointerEvent OnMouseButtonDownEventNative;
	FNativePointerEvent OnMouseButtonUpEventNative;
	FNativePointerEvent OnMouseMoveEventNative;
	FNativePointerEvent OnMouseDoubleClickEventNative;

protected:
	// Reflected so that the garbage collector sees the reference, transient so that it is not
	// saved with the control.
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	UPROPERTY(ContentNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ContentNode;
	UPROPERTY(EventTrigger, CPF_Transient)
	TObjectPtr<UUIEventTrigger> EventTrigger;

private:
	// Returns the result by value and leaves Style untouched. Anything that reports what the face
	// shows, as GetBrush does, has to start from here and not from Style.
	FVessaBorderStyle ResolveBorderStyle() const;
};
