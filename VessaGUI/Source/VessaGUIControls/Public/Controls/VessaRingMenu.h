/*
 * Turns a list of weighted items into a circular menu and keeps two separate marks on it, the
 * highlight and the selection, where -1 stands for none. Items is the source: a rebuild makes the
 * wedge widgets in WedgeNodes from it, and the layout derives their angles from the weights.
 * Pointer, stick and stepping all come down to a highlighted index, which can then be activated,
 * and listeners receive that index with the item's tag. Opening and closing run beside this on two
 * tweens and do not change the item list.
 */
#pragma once
// UVessaRingMenu: a radial menu of wedges around a hub, over a backdrop ring. Angles are compass
// degrees: 0 points up and they grow clockwise. Every item takes a share of the sweep by its
// weight; wedges are copies of the "WedgeTemplate" part whose pointer hits follow the sector's
// shape. Items are highlighted by pointer, stick or stepping, selected and activated; the menu
// opens and closes with a fade and a scale and takes no hits while closing.
#include "Core/VessaUIControl.h"
#include "Core/VessaWidgetTypes.h"
#include "Internationalization/Text.h"
#include "Library/VessaFocusSnapshot.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

// A forward declaration is enough, because the menu holds tweens through weak pointers only; code
// that uses one needs the full type.
class UVessaTweener;

UENUM(EVessaRingHitArea, uint8, VessaGUIControls, Ring = 0, Slice = 1)
UENUM(EVessaRingLabelFacing, uint8, VessaGUIControls, Upright = 0, Tangential = 1, Radial = 2)

struct FVessaRingMenuItem
{
	USTRUCT_BODY(FVessaRingMenuItem, VessaGUIControls)

	UPROPERTY(Label, CPF_Edit)
	FText Label;
	// Shown only when it has an image.
	UPROPERTY(Icon, CPF_Edit)
	FVessaUIFaceBrush Icon;
	// Passed along with the index when the item is activated. It stays None unless it is set, and
	// nothing here makes it unique.
	UPROPERTY(Tag, CPF_Edit)
	FName Tag;
	// A disabled item still has its arc and its index, so the other items do not move when one is
	// switched off.
	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	// A weight that is not above 0 counts as 1.
	UPROPERTY(Weight, CPF_Edit)
	float Weight = 1.0f;
	UPROPERTY(bOverrideColor, CPF_Edit)
	bool bOverrideColor = false;
	// The components are red, green, blue and alpha, so the default is about 92 percent opaque
	// (235 of 255).
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(52, 57, 70, 235);
	// The game's own data; the menu never reads it.
	UPROPERTY(Payload, CPF_Edit)
	TObjectPtr<UObject> Payload;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaRingMenuIndexEvent, int32, Index);
// The index is only a position in Items and shifts when entries are inserted or removed before it.
// The tag travels with its item, so it is the better key for a listener when the list can change.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaRingMenuActivatedEvent, int32, Index, FName, Tag);
// The widget belongs to the current build of the menu. A listener that stores the pointer has to
// expect it to go stale after a later rebuild.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaRingMenuWedgeEvent, int32, Index, UVessaWidget*, Wedge);

namespace VessaControls
{
// A rounded block drawn as a ring (a full disc for inner 0) of the given radii.
VESSAGUICONTROLS_API void SetRingShape(UVessaWidget* Widget, float OuterRadius, float InnerRadius);
// Draws only the compass arc from Start over Sweep degrees; a full circle turns the fill off.
VESSAGUICONTROLS_API void SetRadialFillArc(UVessaWidget* Widget, float Start, float Sweep);
}

class UVessaRingMenu : public UVessaUIControl
{
	UCLASS_BODY(UVessaRingMenu, UVessaUIControl, VessaGUIControls)

public:
	using FNativeIndexEvent = TMulticastDelegate<void(int32)>;
	using FNativeActivatedEvent = TMulticastDelegate<void(int32, FName)>;
	using FNativeWedgeEvent = TMulticastDelegate<void(int32, UVessaWidget*)>;

	UVessaRingMenu() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(Open, FUNC_BlueprintCallable)
	void Open();
	// Closing takes time: the fade and scale are still running after the call returns, so do not
	// treat the return as the end of the menu's visibility.
	UFUNCTION(Close, FUNC_BlueprintCallable)
	void Close();
	UFUNCTION(ToggleOpen, FUNC_BlueprintCallable)
	void ToggleOpen();
	UFUNCTION(IsOpen, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsOpen() const { return bOpen; }
	UFUNCTION(RebuildItems, FUNC_BlueprintCallable)
	void RebuildItems();
	UFUNCTION(SetItems, FUNC_BlueprintCallable, "InItems")
	void SetItems(const TArray<FVessaRingMenuItem>& InItems);
	// Counts the entries of Items, not the wedges on screen. If a fifth entry is added directly to
	// a menu built with four, this returns 5 at once while WedgeNodes is still the old set.
	UFUNCTION(GetItemCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetItemCount() const { return Items.Num(); }
	UFUNCTION(GetItemStartAngle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	float GetItemStartAngle(int32 InIndex) const;
	UFUNCTION(GetItemSweepAngle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	float GetItemSweepAngle(int32 InIndex) const;
	UFUNCTION(GetItemMidAngle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	float GetItemMidAngle(int32 InIndex) const;
	// The first item whose arc holds the angle, disabled ones included; -1 for none.
	UFUNCTION(IndexAtAngle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InAngleDegrees")
	int32 IndexAtAngle(float InAngleDegrees) const;
	// Does no filtering of its own. An angle outside the sweep passes -1 on, and an angle over a
	// disabled item passes that item's index on, so it is left to SetHighlightedIndex to decide
	// what becomes of either.
	UFUNCTION(HighlightByAngle, FUNC_BlueprintCallable, "InAngleDegrees")
	void HighlightByAngle(float InAngleDegrees) { SetHighlightedIndex(IndexAtAngle(InAngleDegrees)); }
	// A stick direction shorter than the stick dead zone clears the highlight.
	UFUNCTION(HighlightByDirection, FUNC_BlueprintCallable, "InDirection")
	void HighlightByDirection(FVector2D InDirection);
	// Wraps only when the sweep closes the circle.
	UFUNCTION(StepHighlight, FUNC_BlueprintCallable, "InDelta")
	void StepHighlight(int32 InDelta);
	UFUNCTION(GetHighlightedIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetHighlightedIndex() const { return HighlightedIndex; }
	UFUNCTION(SetHighlightedIndex, FUNC_BlueprintCallable, "InIndex")
	void SetHighlightedIndex(int32 InIndex);
	UFUNCTION(GetSelectedIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetSelectedIndex() const { return SelectedIndex; }
	UFUNCTION(SetSelectedIndex, FUNC_BlueprintCallable, "InIndex")
	void SetSelectedIndex(int32 InIndex);
	// For bringing the menu in line with outside state: a listener that writes its own value back
	// through SetSelectedIndex could set off its own event again.
	UFUNCTION(SetSelectedIndexWithoutNotify, FUNC_BlueprintCallable, "InIndex")
	void SetSelectedIndexWithoutNotify(int32 InIndex);
	UFUNCTION(ActivateHighlighted, FUNC_BlueprintCallable)
	void ActivateHighlighted();
	UFUNCTION(GetWedgeWidget, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	UVessaWidget* GetWedgeWidget(int32 InIndex) const;
	UFUNCTION(SetHubText, FUNC_BlueprintCallable, "InHubText")
	void SetHubText(const FText& InHubText);
	UFUNCTION(SetHubFollowsHighlight, FUNC_BlueprintCallable, "bInHubFollowsHighlight")
	void SetHubFollowsHighlight(bool bInHubFollowsHighlight);
	UFUNCTION(SetShowLabels, FUNC_BlueprintCallable, "bInShowLabels")
	void SetShowLabels(bool bInShowLabels);
	UFUNCTION(SetLabelFacing, FUNC_BlueprintCallable, "InFacing")
	void SetLabelFacing(EVessaRingLabelFacing InFacing);
	// Stores the switch and no more: an item that is already highlighted is not selected by this
	// call.
	UFUNCTION(SetSelectOnHighlight, FUNC_BlueprintCallable, "bInSelectOnHighlight")
	void SetSelectOnHighlight(bool bInSelectOnHighlight) { bSelectOnHighlight = bInSelectOnHighlight; }
	// Stores the switch only; the present selection stays as it is, also when deselecting is
	// turned off.
	UFUNCTION(SetAllowDeselect, FUNC_BlueprintCallable, "bInAllowDeselect")
	void SetAllowDeselect(bool bInAllowDeselect) { bAllowDeselect = bInAllowDeselect; }
	// The hit settings take effect at the next layout.
	UFUNCTION(SetHitArea, FUNC_BlueprintCallable, "InHitArea")
	void SetHitArea(EVessaRingHitArea InHitArea) { HitArea = InHitArea; }
	// Negative input becomes 0, so -5 is stored as 0. There is no upper limit.
	UFUNCTION(SetDeadZoneRadius, FUNC_BlueprintCallable, "InRadius")
	void SetDeadZoneRadius(float InRadius) { DeadZoneRadius = FMath::Max(InRadius, 0.0f); }
	UFUNCTION(SetSliceHitRadiusScale, FUNC_BlueprintCallable, "InScale")
	void SetSliceHitRadiusScale(float InScale) { SliceHitRadiusScale = FMath::Max(InScale, 0.0f); }
	// Held to 0..1, the length range of a stick direction: 1.5 is stored as 1 and -0.2 as 0. A
	// write straight to the field skips this clamp.
	UFUNCTION(SetStickDeadZone, FUNC_BlueprintCallable, "InStickDeadZone")
	void SetStickDeadZone(float InStickDeadZone) { StickDeadZone = FMath::Clamp(InStickDeadZone, 0.0f, 1.0f); }
	UFUNCTION(SetWedgeTemplateClass, FUNC_BlueprintCallable, "InWedgeTemplateClass")
	void SetWedgeTemplateClass(TSubclassOf<UVessaUserWidget> InWedgeTemplateClass);
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaRingMenuStyle& InStyle);
	// A copy of the inline Style field, which can differ from what ResolvedStyle gives the layout.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaRingMenuStyle GetStyle() const { return Style; }
	UFUNCTION(GetDeadZoneRadius, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetDeadZoneRadius() const { return DeadZoneRadius; }
	UFUNCTION(GetHitArea, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaRingHitArea GetHitArea() const { return HitArea; }
	UFUNCTION(GetLabelFacing, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaRingLabelFacing GetLabelFacing() const { return LabelFacing; }
	UFUNCTION(GetShowLabels, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetShowLabels() const { return bShowLabels; }
	UFUNCTION(GetSliceHitRadiusScale, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetSliceHitRadiusScale() const { return SliceHitRadiusScale; }

	// A reference to the live array, not a copy. SetItems changes what it refers to, so copy it
	// first if the loop over it can lead to such a call.
	const TArray<FVessaRingMenuItem>& GetItems() const { return Items; }
	// Also a live reference. A rebuild, including one started by a listener, changes the array, so
	// a loop over it must not trigger one.
	const TArray<TObjectPtr<UVessaWidget>>& GetWedgeNodes() const { return WedgeNodes; }
	UVessaWidget* GetRingNode() const { return RingNode; }
	UVessaWidget* GetBackdropNode() const { return BackdropNode; }
	UVessaWidget* GetHubNode() const { return HubNode; }
	UVessaWidget* GetHubLabelNode() const { return HubLabelNode; }
	bool IsRaycastSuspendedByClose() const { return bRaycastSuspendedByClose; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaRingMenuStyle Style;
	UPROPERTY(Items, CPF_Edit | CPF_BlueprintVisible)
	TArray<FVessaRingMenuItem> Items;
	// Public, so it can be preset in the editor. A direct write raises no selection event and
	// recolors nothing; at run time use the setters.
	UPROPERTY(SelectedIndex, CPF_Edit | CPF_BlueprintVisible)
	int32 SelectedIndex = -1;
	UPROPERTY(HitArea, CPF_Edit | CPF_BlueprintVisible)
	EVessaRingHitArea HitArea = EVessaRingHitArea::Ring;
	UPROPERTY(SliceHitRadiusScale, CPF_Edit | CPF_BlueprintVisible)
	float SliceHitRadiusScale = 2.0f;
	UPROPERTY(DeadZoneRadius, CPF_Edit | CPF_BlueprintVisible)
	float DeadZoneRadius = 0.0f;
	// Compared with the length of the stick direction. With 0.25, a direction of (0.2, 0.1) has
	// length 0.22 and clears the highlight, while (0.2, 0.2) has length 0.28 and goes on to pick
	// an item.
	UPROPERTY(StickDeadZone, CPF_Edit | CPF_BlueprintVisible)
	float StickDeadZone = 0.25f;
	UPROPERTY(LabelFacing, CPF_Edit | CPF_BlueprintVisible)
	EVessaRingLabelFacing LabelFacing = EVessaRingLabelFacing::Upright;
	UPROPERTY(bSelectOnHighlight, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectOnHighlight = false;
	UPROPERTY(bAllowDeselect, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowDeselect = false;
	UPROPERTY(bShowLabels, CPF_Edit | CPF_BlueprintVisible)
	bool bShowLabels = true;
	UPROPERTY(bHubFollowsHighlight, CPF_Edit | CPF_BlueprintVisible)
	bool bHubFollowsHighlight = true;
	UPROPERTY(HubText, CPF_Edit | CPF_BlueprintVisible)
	FText HubText;
	// Each event but OnValueChangedBP fires its native twin first.
	UPROPERTY(OnHighlightChanged, CPF_BlueprintAssignable)
	FVessaRingMenuIndexEvent OnHighlightChanged;
	// The native events are for C++ listeners and are not reflected, so they are neither saved nor
	// seen by Blueprints. A listener that can die before the menu has to bind weakly or remove its
	// binding.
	FNativeIndexEvent OnHighlightChangedNative;
	UPROPERTY(OnSelectionChanged, CPF_BlueprintAssignable)
	FVessaRingMenuIndexEvent OnSelectionChanged;
	FNativeIndexEvent OnSelectionChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaRingMenuIndexEvent OnValueChangedBP;
	UPROPERTY(OnItemActivated, CPF_BlueprintAssignable)
	FVessaRingMenuActivatedEvent OnItemActivated;
	FNativeActivatedEvent OnItemActivatedNative;
	UPROPERTY(OnWedgeGenerated, CPF_BlueprintAssignable)
	FVessaRingMenuWedgeEvent OnWedgeGenerated;
	FNativeWedgeEvent OnWedgeGeneratedNative;
	// Accepts UVessaUserWidget, a class derived from it, or null, which is also the starting
	// value.
	UPROPERTY(WedgeTemplateClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> WedgeTemplateClass;
	UPROPERTY(OnOpened, CPF_BlueprintAssignable)
	FVessaRingMenuIndexEvent OnOpened;
	FNativeIndexEvent OnOpenedNative;
	UPROPERTY(OnClosed, CPF_BlueprintAssignable)
	FVessaRingMenuIndexEvent OnClosed;
	FNativeIndexEvent OnClosedNative;

protected:
	UPROPERTY(RingNode, CPF_Transient)
	TObjectPtr<UVessaWidget> RingNode;
	UPROPERTY(BackdropNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BackdropNode;
	UPROPERTY(WedgeRootNode, CPF_Transient)
	TObjectPtr<UVessaWidget> WedgeRootNode;
	UPROPERTY(WedgeTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> WedgeTemplateNode;
	UPROPERTY(HubNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HubNode;
	UPROPERTY(HubLabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HubLabelNode;
	// Parallel to Items after a completed build, so the same index is meant to address an item and
	// its wedge. Check the index against this array as well, since the two can differ in length
	// between a change of Items and the rebuild.
	UPROPERTY(WedgeNodes, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> WedgeNodes;
	UPROPERTY(HighlightedIndex)
	int32 HighlightedIndex = -1;
	// A new menu counts as open, without the opening animation.
	UPROPERTY(bOpen)
	bool bOpen = true;
	// Needed beside RaycastableBeforeClose, because that field always holds some valid value:
	// Inherit may be a remembered setting or just the default, and only this flag tells them
	// apart.
	UPROPERTY(bRaycastSuspendedByClose)
	bool bRaycastSuspendedByClose = false;
	UPROPERTY(RaycastableBeforeClose)
	EVessaWidgetRaycastableType RaycastableBeforeClose = EVessaWidgetRaycastableType::Inherit;

private:
	// Bumped by every wedge rebuild: a listener that rebuilds stops the outer rebuild's notices.
	int64 RebuildSerial = 0;
	// Returns the style by value. The layout methods take it as a parameter, so one resolved copy
	// can serve a whole pass over the wedges and they all use the same figures.
	FVessaRingMenuStyle ResolvedStyle() const;
	// The weight after the fallback to 1, which shares must be based on. Raw weights 2, 0 and -3
	// count as 2, 1 and 1, so the total is 4 and a sweep of 360 degrees splits into shares of 180,
	// 90 and 90.
	float ItemWeight(int32 Index) const;
	// Above 0 as soon as there is one item, since no item counts as 0 or less. An empty menu has
	// nothing to add up, so do not divide by the total without checking for items.
	float TotalWeight() const;
	bool CreateWedge(int32 Index);
	void LayoutWedge(int32 Index, const FVessaRingMenuStyle& Resolved);
	void ResizeWedge(int32 Index, bool bHighlighted, const FVessaRingMenuStyle& Resolved);
	void RefreshWedgeColors();
	void RefreshHubLabel();
	void ActivateItem(int32 Index);
	void KillOpenTweens();

	// Weak, so the menu does not keep a finished tween alive. Either pointer can turn null between
	// two uses and has to be tested before each one.
	TWeakObjectPtr<UVessaTweener> OpenFadeTween;
	TWeakObjectPtr<UVessaTweener> OpenScaleTween;
	FVessaFocusSnapshot FocusSnapshot;
};
