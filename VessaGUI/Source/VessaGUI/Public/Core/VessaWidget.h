/*
 * Keeps one UI node's settings apart from the values worked out from them: reflected properties
 * hold the settings, and private caches hold the rectangle, world transform, bounds, clip node and
 * in-hierarchy bits. Where a property names a setter, reflection writes through the same function
 * that code and Blueprints call, so such a write can mark the caches too. Ownership runs down
 * through Children, while Parent, RootWidget and RenderCanvas are weak references that can turn
 * null. The in-hierarchy getters give placeholder answers until RegisterHierarchy has woken the
 * widget and resolved its state. Three friend classes can reach the private fields directly, so a
 * change to a cache rule has to be checked in them as well.
 */
#pragma once
// UVessaWidget: the node every element of the UI is made of.
//
// A widget has a rectangle described by anchors relative to its parent's rectangle, a
// three-dimensional transform relative to its parent, a render-only transform, an ordered list
// of children, behaviour components and at most one visual, layout container, layout-self rule
// and panel slot. Local space puts the rectangle in the Y-Z plane (Y right, Z up, X depth).
//
// Changes travel as marks, not work: a setter stores the value and marks what depends on it;
// readers recompute on demand, and the render canvas collects marked widgets for its update.
#include "CoreMinimal.h"
#include "Core/VessaWidgetTypes.h"
#include "Core/VessaLayoutQueue.h"
#include "Core/VessaClipNode.h"
#include "Templates/UniquePtr.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Text.h"
#include "Math/Transform.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweener.h"

// Names alone are enough here, because the class holds these types through pointers and passes
// them by pointer or reference. The full definitions are included below the class, once
// UVessaWidget itself is complete.
class UVessaUIBehaviour;
class UVessaUIDataAsTexture;
class UTexture;
struct FVessaClipShape;
class UVessaVisual;
class UVessaLayoutContainer;
class UVessaLayoutSelf;
class UVessaPanelSlot;
class UVessaCanvas;
class UVessaUIManagerWorldSubsystem;
class USceneComponent;
class APlayerController;
class UVessaUserWidget;
// Declared by name only, although BuildFromSpec takes one by value: a declaration may do that, but
// a caller of BuildFromSpec needs the full type.
struct FVessaWidgetSpec;
struct FVessaWidgetSpecPostBuild;

// Dynamic delegates can be bound from Blueprints and find their handlers by name, which costs more
// per call than the native events declared inside the class. The parameter is the enum value
// itself, so a handler can tell one hidden state from another.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaWidgetVisibilityChangedEvent, EVessaWidgetVisibility, Visibility);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaWidgetFocusEvent, int32, UserIndex, int32, PointerId);

// The cached in-hierarchy state bits, lowest first.
namespace EVessaHierarchyState
{
// Each value is one bit of HierarchyStateFlags, so several can be passed to HasState or SetState
// in one mask. ConstructionDefault is 2048 - 2 = 2046, binary 11111111110: bits 1 to 10 are set
// and bits 0, 11 and 12 are clear. A new widget therefore claims to be active, visible, enabled
// and clip-dirty, but not to carry a canvas, to be collapsed by layout or to have a clipping
// override. Moving or inserting a bit changes what that subtraction covers.
enum Type : uint32
{
	CarriesCanvas = 1u << 0,
	// This bit and the next are marks of pending work, while the active, visible, enabled and
	// similar bits are cached answers. Both belong to ConstructionDefault, so a new widget already
	// counts as needing its clip resolved.
	ClipDirty = 1u << 1,
	ClipChainDirty = 1u << 2,
	ActiveInHierarchy = 1u << 3,
	LayoutVisibleInHierarchy = 1u << 4,
	RenderVisibleInHierarchy = 1u << 5,
	HitTestVisibleInHierarchy = 1u << 6,
	ChildrenHitTestVisibleInHierarchy = 1u << 7,
	InteractableInHierarchy = 1u << 8,
	EnabledInHierarchy = 1u << 9,
	RaycastableInHierarchy = 1u << 10,
	// Lies outside ConstructionDefault, as does the next bit: both record something done to the
	// widget later, so a new widget must start without them.
	CollapsedByLayout = 1u << 11,
	HasClippingOverride = 1u << 12,
	// What a freshly made widget claims until its first registration computes the truth.
	ConstructionDefault = (1u << 11) - 2u,
};
}

class UVessaWidget : public UObject
{
	UCLASS_BODY(UVessaWidget, UObject, VessaGUI)

public:
	// Native change events; components subscribe to them weakly.
	using FActiveInHierarchyChanged = TMulticastDelegate<void(bool)>;
	using FTransformChanged = TMulticastDelegate<void()>;
	using FDimensionsChanged = TMulticastDelegate<void(bool, bool, bool)>;
	using FChildDimensionsChanged = TMulticastDelegate<void(UVessaWidget*, bool, bool, bool)>;
	using FAttachmentChanged = TMulticastDelegate<void()>;
	using FSiblingIndexChanged = TMulticastDelegate<void()>;
	using FInteractableChanged = TMulticastDelegate<void(bool)>;
	using FEnabledChanged = TMulticastDelegate<void(bool)>;
	using FRaycastableChanged = TMulticastDelegate<void(bool)>;
	using FComponentsChanged = TMulticastDelegate<void(EVessaComponentsChange)>;

	UVessaWidget();
	~UVessaWidget() override;

	// Engine object hooks ------------------------------------------------------------------------
	void PostLoad() override;
	// Unreal promises no order among objects destroyed in the same collection, so a parent, child
	// or component may already have had this call when it arrives here.
	void BeginDestroy() override;
	// Runs on the copy, not on the source. Parent is CPF_DuplicateTransient and so is not carried
	// over by the duplication.
	void PostDuplicate(bool bDuplicateForPIE) override;
	UWorld* GetWorld() const override;

	// Own virtual operations, in slot order ------------------------------------------------------
	virtual void OnWorldTransformChanged();
	// The order of these declarations fixes the virtual table slots. Inserting or moving one
	// shifts the slots behind it, so modules compiled against the earlier order would call the
	// wrong function until they are rebuilt.
	virtual void OnChildAdded(UVessaWidget* Child);
	virtual void OnChildRemoved(UVessaWidget* Child);
	virtual void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas);
	virtual void MarkAllDirty();
	virtual void MarkAllDirtyForCanvas(UVessaCanvas* Canvas);
	virtual void MarkWidgetDirty(bool bRebuildDrawCalls);
	virtual UVessaWidget* GetTabNavigationEntry(bool bForward);
	virtual UVessaWidget* GetScrollableRedirect();
	UFUNCTION(GetOwningPlayer, FUNC_BlueprintCallable)
	virtual APlayerController* GetOwningPlayer() const;
	// Virtual, unlike the other setters of widget state, so a derived class can react to the
	// change. The bIsEnabled property goes through SetIsEnabledValue, which forwards here, and
	// thus reaches an override as well.
	UFUNCTION(SetIsEnabled, FUNC_BlueprintCallable, "bInIsEnabled")
	virtual void SetIsEnabled(bool bInIsEnabled);

	// Rectangle ----------------------------------------------------------------------------------
	UFUNCTION(GetAnchorData, FUNC_BlueprintCallable)
	FVessaUIAnchorData GetAnchorData() const { return AnchorData; }
	// This and the following getters up to GetSizeDelta return parts of AnchorData exactly as
	// stored. They need no cache and give the same answer whether or not layout has run.
	UFUNCTION(GetPivot, FUNC_BlueprintCallable)
	FVector2D GetPivot() const { return AnchorData.Pivot; }
	UFUNCTION(GetAnchorMin, FUNC_BlueprintCallable)
	FVector2D GetAnchorMin() const { return AnchorData.AnchorMin; }
	UFUNCTION(GetAnchorMax, FUNC_BlueprintCallable)
	FVector2D GetAnchorMax() const { return AnchorData.AnchorMax; }
	UFUNCTION(GetAnchoredPosition, FUNC_BlueprintCallable)
	FVector2D GetAnchoredPosition() const { return AnchorData.AnchoredPosition; }
	UFUNCTION(GetSizeDelta, FUNC_BlueprintCallable)
	FVector2D GetSizeDelta() const { return AnchorData.SizeDelta; }
	// The stored position is narrowed to float. Float keeps 24 significant bits, so 16777217 would
	// come back as 16777216; read GetAnchoredPosition when the exact value matters.
	UFUNCTION(GetHorizontalAnchoredPosition, FUNC_BlueprintCallable)
	float GetHorizontalAnchoredPosition() const { return static_cast<float>(AnchorData.AnchoredPosition.X); }
	UFUNCTION(GetVerticalAnchoredPosition, FUNC_BlueprintCallable)
	float GetVerticalAnchoredPosition() const { return static_cast<float>(AnchorData.AnchoredPosition.Y); }
	// Derived from the anchors instead of being stored as a setting. RectCache and RectDirtyMask
	// are mutable so that a const reader such as this one can bring its entry up to date.
	UFUNCTION(GetWidth, FUNC_BlueprintCallable)
	float GetWidth() const;
	UFUNCTION(GetHeight, FUNC_BlueprintCallable)
	float GetHeight() const;
	// Reads both lengths through GetWidth and GetHeight, so it follows the same caching rules and
	// cannot disagree with them.
	UFUNCTION(GetSize, FUNC_BlueprintCallable)
	FVector2D GetSize() const { return FVector2D(GetWidth(), GetHeight()); }
	// The four anchor offsets and their setters also serve as accessors of the AnimatableAnchor
	// properties, so a change in what they return also changes what an animation track reads and
	// writes.
	UFUNCTION(GetAnchorOffsetLeft, FUNC_BlueprintCallable)
	float GetAnchorOffsetLeft() const;
	UFUNCTION(GetAnchorOffsetRight, FUNC_BlueprintCallable)
	float GetAnchorOffsetRight() const;
	UFUNCTION(GetAnchorOffsetTop, FUNC_BlueprintCallable)
	float GetAnchorOffsetTop() const;
	UFUNCTION(GetAnchorOffsetBottom, FUNC_BlueprintCallable)
	float GetAnchorOffsetBottom() const;
	UFUNCTION(GetAnchorOffset, FUNC_BlueprintCallable)
	FMargin GetAnchorOffset() const;
	UFUNCTION(GetLocalSpaceLeft, FUNC_BlueprintCallable)
	float GetLocalSpaceLeft() const;
	UFUNCTION(GetLocalSpaceRight, FUNC_BlueprintCallable)
	float GetLocalSpaceRight() const;
	UFUNCTION(GetLocalSpaceTop, FUNC_BlueprintCallable)
	float GetLocalSpaceTop() const;
	UFUNCTION(GetLocalSpaceBottom, FUNC_BlueprintCallable)
	float GetLocalSpaceBottom() const;
	UFUNCTION(GetLocalSpaceCenter, FUNC_BlueprintCallable)
	FVector2D GetLocalSpaceCenter() const;
	UFUNCTION(GetLocalSpaceLeftBottomPoint, FUNC_BlueprintCallable)
	FVector2D GetLocalSpaceLeftBottomPoint() const;
	UFUNCTION(GetLocalSpaceRightTopPoint, FUNC_BlueprintCallable)
	FVector2D GetLocalSpaceRightTopPoint() const;
	UFUNCTION(GetDesiredSize, FUNC_BlueprintCallable)
	FVector2D GetDesiredSize() const;

	// Replaces the anchors, pivot, position and size in one call, so no reader sees a mixture of
	// old and new fields between separate setter calls.
	UFUNCTION(SetAnchorData, FUNC_BlueprintCallable, "Value")
	void SetAnchorData(const FVessaUIAnchorData& Value);
	UFUNCTION(SetPivot, FUNC_BlueprintCallable, "Value")
	void SetPivot(FVector2D Value);
	UFUNCTION(SetAnchorMin, FUNC_BlueprintCallable, "Value")
	void SetAnchorMin(FVector2D Value);
	UFUNCTION(SetAnchorMax, FUNC_BlueprintCallable, "Value")
	void SetAnchorMax(FVector2D Value);
	UFUNCTION(SetAnchoredPosition, FUNC_BlueprintCallable, "Value")
	void SetAnchoredPosition(FVector2D Value);
	UFUNCTION(SetSizeDelta, FUNC_BlueprintCallable, "Value")
	void SetSizeDelta(FVector2D Value);
	UFUNCTION(SetHorizontalAnchoredPosition, FUNC_BlueprintCallable, "Value")
	void SetHorizontalAnchoredPosition(float Value);
	UFUNCTION(SetVerticalAnchoredPosition, FUNC_BlueprintCallable, "Value")
	void SetVerticalAnchoredPosition(float Value);
	// Takes both values together, which spares the caller a state in which the position is new and
	// the size is still old.
	UFUNCTION(SetAnchoredPositionAndSizeDelta, FUNC_BlueprintCallable, "Position", "Size")
	void SetAnchoredPositionAndSizeDelta(FVector2D Position, FVector2D Size);
	UFUNCTION(SetWidth, FUNC_BlueprintCallable, "Value")
	void SetWidth(float Value);
	UFUNCTION(SetHeight, FUNC_BlueprintCallable, "Value")
	void SetHeight(float Value);
	UFUNCTION(SetAnchorOffsetLeft, FUNC_BlueprintCallable, "Value")
	void SetAnchorOffsetLeft(float Value);
	UFUNCTION(SetAnchorOffsetRight, FUNC_BlueprintCallable, "Value")
	void SetAnchorOffsetRight(float Value);
	UFUNCTION(SetAnchorOffsetTop, FUNC_BlueprintCallable, "Value")
	void SetAnchorOffsetTop(float Value);
	UFUNCTION(SetAnchorOffsetBottom, FUNC_BlueprintCallable, "Value")
	void SetAnchorOffsetBottom(float Value);
	UFUNCTION(SetAnchorOffset, FUNC_BlueprintCallable, "Value")
	void SetAnchorOffset(FMargin Value);
	// Value is a range along the horizontal axis, not a point. SetAnchorMin, by contrast, takes
	// one end of the range for both axes, so the same FVector2D means different things to the two
	// functions.
	UFUNCTION(SetHorizontalAnchorMinMax, FUNC_BlueprintCallable, "Value", "bKeepSize", "bKeepRelativeLocation")
	void SetHorizontalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	UFUNCTION(SetVerticalAnchorMinMax, FUNC_BlueprintCallable, "Value", "bKeepSize", "bKeepRelativeLocation")
	void SetVerticalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	// Here each argument is a corner again: MinValue holds the lower anchors of both axes and
	// MaxValue the upper ones. A pair meant for SetHorizontalAnchorMinMax cannot be passed on
	// unchanged.
	UFUNCTION(SetHorizontalAndVerticalAnchorMinMax, FUNC_BlueprintCallable, "MinValue", "MaxValue", "bKeepSize", "bKeepRelativeLocation")
	void SetHorizontalAndVerticalAnchorMinMax(FVector2D MinValue, FVector2D MaxValue, bool bKeepSize, bool bKeepRelativeLocation);
	UFUNCTION(SetPositionAndSizeForLayoutAnimation, FUNC_BlueprintCallable, "Position", "Size")
	void SetPositionAndSizeForLayoutAnimation(FVector2D Position, FVector2D Size);
	UFUNCTION(SetPositionForLayoutAnimation, FUNC_BlueprintCallable, "Position")
	void SetPositionForLayoutAnimation(FVector2D Position);
	UFUNCTION(SetSizeForLayoutAnimation, FUNC_BlueprintCallable, "Position")
	void SetSizeForLayoutAnimation(FVector2D Size);

	// Five flags in a row are easy to swap without a compiler error. RunRectCascade takes the same
	// five in the same order, followed by one that tells a change made by a layout animation from
	// any other.
	void OnRectChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse);
	void OnRectChangedByLayoutAnimation(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse);
	// Anchors act in the plane of the rectangle, which is why the two results are for Y and Z and
	// there is none for X, the depth. Reporting them separately lets a caller act on just the axis
	// that moved.
	void UpdateLocationFromAnchors(bool& bOutYChanged, bool& bOutZChanged);
	// The opposite direction to UpdateLocationFromAnchors. The anchored position and
	// RelativeLocation describe the same placement in two ways, so a write to one has to be
	// carried over to the other.
	void UpdateAnchoredPositionFromLocation();
	// Static, with the widget as an argument, so the caller decides where the marking begins;
	// bParentOnly narrows it to the parent.
	static void MarkLayoutDirty(UVessaWidget* Widget, bool bParentOnly);

	// Transforms ---------------------------------------------------------------------------------
	UFUNCTION(GetRelativeLocation, FUNC_BlueprintCallable)
	FVector GetRelativeLocation() const { return RelativeLocation; }
	// The rotation is kept twice, as this quaternion and as Euler angles. A setter of either form
	// has to refresh the other, or the two getters would describe different orientations.
	UFUNCTION(GetRelativeRotation, FUNC_BlueprintCallable)
	FQuat GetRelativeRotation() const { return RelativeRotation; }
	// Euler angles can hold what a quaternion cannot: 370 degrees and 10 degrees are the same
	// orientation as a quaternion but different numbers here.
	UFUNCTION(GetRelativeRotationEuler, FUNC_BlueprintCallable)
	FRotator GetRelativeRotationEuler() const { return RelativeRotationEuler; }
	UFUNCTION(GetRelativeScale, FUNC_BlueprintCallable)
	FVector GetRelativeScale() const { return RelativeScale; }
	UFUNCTION(SetRelativeLocation, FUNC_BlueprintCallable, "Value")
	void SetRelativeLocation(FVector Value);
	UFUNCTION(SetRelativeRotation, FUNC_BlueprintCallable, "Value")
	void SetRelativeRotation(FQuat Value);
	UFUNCTION(SetRelativeRotationEuler, FUNC_BlueprintCallable, "Value")
	void SetRelativeRotationEuler(FRotator Value);
	UFUNCTION(SetRelativeScale, FUNC_BlueprintCallable, "Value")
	void SetRelativeScale(FVector Value);
	UFUNCTION(SetRelativeLocationAndRotation, FUNC_BlueprintCallable, "InLocation", "InRotation")
	void SetRelativeLocationAndRotation(FVector InLocation, FQuat InRotation);
	// Returns a copy of the transform. It is const although the cached value may be out of date,
	// which works because CachedWorldTransform and bWorldTransformStale are mutable.
	UFUNCTION(GetWorldTransform, FUNC_BlueprintCallable)
	FTransform GetWorldTransform() const;
	// Calls GetWorldTransform and keeps one part of the result, as the rotation and scale getters
	// do. Code that needs more than one part should fetch the transform once and take the parts
	// from it.
	UFUNCTION(GetWorldLocation, FUNC_BlueprintCallable)
	FVector GetWorldLocation() const { return GetWorldTransform().GetTranslation(); }
	UFUNCTION(GetWorldRotation, FUNC_BlueprintCallable)
	FQuat GetWorldRotation() const { return GetWorldTransform().GetRotation(); }
	UFUNCTION(GetWorldScale, FUNC_BlueprintCallable)
	FVector GetWorldScale() const { return GetWorldTransform().GetScale3D(); }
	// Forward is the local X axis, which is depth for a widget, so this vector stands at right
	// angles to the rectangle. Right and up lie in its plane.
	UFUNCTION(GetForwardVector, FUNC_BlueprintCallable)
	FVector GetForwardVector() const;
	UFUNCTION(GetRightVector, FUNC_BlueprintCallable)
	FVector GetRightVector() const;
	UFUNCTION(GetUpVector, FUNC_BlueprintCallable)
	FVector GetUpVector() const;
	// The settings hold only placement relative to the parent, and the world transform is a cache,
	// so a world value has to be converted into the parent's space before it can be kept.
	UFUNCTION(SetWorldLocation, FUNC_BlueprintCallable, "Value")
	void SetWorldLocation(FVector Value);
	UFUNCTION(SetWorldRotation, FUNC_BlueprintCallable, "Value")
	void SetWorldRotation(FQuat Value);
	UFUNCTION(SetWorldLocationAndRotation, FUNC_BlueprintCallable, "InLocation", "InRotation")
	void SetWorldLocationAndRotation(FVector InLocation, FQuat InRotation);

	// The render values are stored apart from the relative location, rotation and scale, so
	// changing them leaves the results of GetRelativeLocation and its companions as they were.
	UFUNCTION(GetRenderTranslation, FUNC_BlueprintCallable)
	FVector GetRenderTranslation() const { return RenderTranslation; }
	UFUNCTION(GetRenderRotation, FUNC_BlueprintCallable)
	FRotator GetRenderRotation() const { return RenderRotation; }
	UFUNCTION(GetRenderScale, FUNC_BlueprintCallable)
	FVector GetRenderScale() const { return RenderScale; }
	// Maps the rectangle's plane to two dimensions: local Y becomes X and local Z becomes Y. A
	// translation of (5, 10, -4) gives (10, -4), and the depth of 5 is dropped.
	UFUNCTION(GetRenderOffset, FUNC_BlueprintCallable)
	FVector2D GetRenderOffset() const { return FVector2D(RenderTranslation.Y, RenderTranslation.Z); }
	// Independent of the pivot in AnchorData. This one is the fixed point for the render-only
	// transform and starts at (0.5, 0.5), the middle of the rectangle.
	UFUNCTION(GetRenderTransformPivot, FUNC_BlueprintCallable)
	FVector2D GetRenderTransformPivot() const { return RenderTransformPivot; }
	UFUNCTION(GetRenderShear, FUNC_BlueprintCallable)
	FVector2D GetRenderShear() const { return RenderShear; }
	// Roll turns around the X axis. X is depth here, so roll is the rotation that happens within
	// the plane of the rectangle; pitch and yaw tilt the widget out of it.
	UFUNCTION(GetRenderTransformAngle, FUNC_BlueprintCallable)
	float GetRenderTransformAngle() const { return static_cast<float>(RenderRotation.Roll); }
	UFUNCTION(SetRenderTranslation, FUNC_BlueprintCallable, "Value")
	void SetRenderTranslation(FVector Value);
	UFUNCTION(SetRenderRotation, FUNC_BlueprintCallable, "Value")
	void SetRenderRotation(FRotator Value);
	UFUNCTION(SetRenderScale, FUNC_BlueprintCallable, "Value")
	void SetRenderScale(FVector Value);
	UFUNCTION(SetRenderOffset, FUNC_BlueprintCallable, "InOffset")
	void SetRenderOffset(FVector2D InOffset);
	UFUNCTION(SetRenderTransformAngle, FUNC_BlueprintCallable, "InAngle")
	void SetRenderTransformAngle(float InAngle);
	UFUNCTION(SetRenderTransformPivot, FUNC_BlueprintCallable, "Value")
	void SetRenderTransformPivot(FVector2D Value);
	UFUNCTION(SetRenderShear, FUNC_BlueprintCallable, "Value")
	void SetRenderShear(FVector2D Value);
	UFUNCTION(ClearRenderTransform, FUNC_BlueprintCallable)
	void ClearRenderTransform();
	// Returns a cached flag and does not compare the render values. Whatever changes one of them
	// has to be followed by UpdateHasRenderTransform, or this answer goes stale.
	UFUNCTION(HasRenderTransform, FUNC_BlueprintCallable)
	bool HasRenderTransform() const { return bHasRenderTransform; }
	// Asks about the widget's own shear. HasShearApplied answers for the hierarchy, so the two can
	// differ under a sheared parent.
	UFUNCTION(HasOwnRenderShear, FUNC_BlueprintCallable)
	bool HasOwnRenderShear() const;
	UFUNCTION(HasShearApplied, FUNC_BlueprintCallable)
	bool HasShearApplied() const { return bShearInHierarchy; }
	UFUNCTION(GetPerspective, FUNC_BlueprintCallable)
	bool GetPerspective() const { return bPerspective; }
	UFUNCTION(SetPerspective, FUNC_BlueprintCallable, "Value")
	void SetPerspective(bool Value);
	UFUNCTION(GetPerspectiveFieldOfView, FUNC_BlueprintCallable)
	float GetPerspectiveFieldOfView() const { return PerspectiveFieldOfView; }
	UFUNCTION(SetPerspectiveFieldOfView, FUNC_BlueprintCallable, "Value")
	void SetPerspectiveFieldOfView(float Value);
	UFUNCTION(GetPerspectiveOrigin, FUNC_BlueprintCallable)
	FVector2D GetPerspectiveOrigin() const { return PerspectiveOrigin; }
	UFUNCTION(SetPerspectiveOrigin, FUNC_BlueprintCallable, "Value")
	void SetPerspectiveOrigin(FVector2D Value);
	UFUNCTION(GetPerspectiveDistance, FUNC_BlueprintCallable)
	float GetPerspectiveDistance() const;
	// Answers from the hierarchy flag, as HasPerspectiveInHierarchy does, whereas GetPerspective
	// returns the widget's own setting. A widget with the setting off can still be drawn under
	// perspective.
	UFUNCTION(HasPerspectiveApplied, FUNC_BlueprintCallable)
	bool HasPerspectiveApplied() const { return bPerspectiveInHierarchy; }
	UFUNCTION(HasPerspectiveInHierarchy, FUNC_BlueprintCallable)
	bool HasPerspectiveInHierarchy() const { return bPerspectiveInHierarchy; }
	UFUNCTION(HasInheritedPerspective, FUNC_BlueprintCallable)
	bool HasInheritedPerspective() const;

	// Animated setters: each starts a tween from the property's value when the tween starts to
	// endValue, claiming the property's key so that a newer tween of it replaces an older one.
	// Null when the widget's world has no tween manager.
#define VESSA_WIDGET_TWEEN(Name, ValueType) \
	UFUNCTION(Name, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "ease=OutCubic") \
	UVessaTweener* Name(ValueType endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Each line declares one reflected method. The first becomes AnchoredPositionTo(FVector2D
	// endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = OutCubic). The macro
	// writes the defaults twice, once as text for reflection and once as C++ defaults, so the two
	// have to be changed together for Blueprints and code to agree.
	VESSA_WIDGET_TWEEN(AnchoredPositionTo, FVector2D)
	VESSA_WIDGET_TWEEN(SizeDeltaTo, FVector2D)
	VESSA_WIDGET_TWEEN(RenderOffsetTo, FVector2D)
	VESSA_WIDGET_TWEEN(HorizontalAnchoredPositionTo, float)
	VESSA_WIDGET_TWEEN(VerticalAnchoredPositionTo, float)
	VESSA_WIDGET_TWEEN(WidthTo, float)
	VESSA_WIDGET_TWEEN(HeightTo, float)
	VESSA_WIDGET_TWEEN(LocalUniformScaleTo, float)
	VESSA_WIDGET_TWEEN(RenderAngleTo, float)
	VESSA_WIDGET_TWEEN(RenderOpacityTo, float)
	VESSA_WIDGET_TWEEN(LocalPositionTo, FVector)
	VESSA_WIDGET_TWEEN(LocalScaleTo, FVector)
	VESSA_WIDGET_TWEEN(WorldPositionTo, FVector)
	VESSA_WIDGET_TWEEN(RenderScaleTo, FVector)
	VESSA_WIDGET_TWEEN(RenderTranslationTo, FVector)
	VESSA_WIDGET_TWEEN(LocalPositionXTo, double)
	VESSA_WIDGET_TWEEN(LocalPositionYTo, double)
	VESSA_WIDGET_TWEEN(LocalPositionZTo, double)
	VESSA_WIDGET_TWEEN(WorldPositionXTo, double)
	VESSA_WIDGET_TWEEN(WorldPositionYTo, double)
	VESSA_WIDGET_TWEEN(WorldPositionZTo, double)
	VESSA_WIDGET_TWEEN(LocalRotationQuaternionTo, FQuat)
	VESSA_WIDGET_TWEEN(WorldRotationQuaternionTo, FQuat)
	VESSA_WIDGET_TWEEN(RenderRotationTo, FRotator)
#undef VESSA_WIDGET_TWEEN
	UFUNCTION(LocalRotatorTo, FUNC_BlueprintCallable, "endValue", "shortestPath", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* LocalRotatorTo(FRotator endValue, bool shortestPath, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Written out by hand because the macro has no place for shortestPath. Its defaults are again
	// given both in the reflection text and in the signature.
	UFUNCTION(WorldRotatorTo, FUNC_BlueprintCallable, "endValue", "shortestPath", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* WorldRotatorTo(FRotator endValue, bool shortestPath, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Translation and rotation together, from the pose the widget has when the tween starts.
	UFUNCTION(RenderPoseTo, FUNC_BlueprintCallable, "endTranslation", "endRotation", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* RenderPoseTo(FVector endTranslation, FRotator endRotation, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Screen-space overlay UI follows the screen-space pause and dilation settings, all other
	// UI the world-space ones; applies also to a tween already running.
	UFUNCTION(SetWidgetTweenerAffectByGamePauseAndTimeDilation, FUNC_Static | FUNC_BlueprintCallable, "Widget", "Tweener")
	static void SetWidgetTweenerAffectByGamePauseAndTimeDilation(UVessaWidget* Widget, UVessaTweener* Tweener);

	// Kept as two floats outside the reflected properties, both starting at 1. The scale is
	// therefore not saved with the widget and has to be supplied again after loading.
	void SetLayoutScale(float X, float Y);
	FVector2D GetLayoutScale() const { return FVector2D(LayoutScaleX, LayoutScaleY); }
	FTransform GetRelativeTransform() const;
	FTransform GetLocalTransform() const;
	FTransform GetRenderTransform() const;
	// Const so that getters can call it on demand. That limits it to writing the mutable members:
	// the cached world transform, the stale flags for transform, subtree and bounds, and the
	// rectangle cache.
	void UpdateWorldTransform() const;
	FTransform ComputeWorldTransform() const;
	FTransform GetTransformToRootCanvas() const;
	void SetWorldTransformInternal(const FTransform& WorldTransform);
	void MarkTransformDirty(bool bUnused = true);
	void MarkSubtreeTransformStale();
	// Telling listeners about a move is separate from marking it. TransformNoticePending records
	// that a notice is still owed, so several moves can be covered by one later call.
	void FlushTransformNotices();
	// Not const, because its answer is kept in bSubtreeMovableInPlace with SubtreeMovableStamp,
	// and neither of those is mutable.
	bool IsSubtreeMovableInPlace();
	void UpdateHasRenderTransform();
	void UpdatePerspectiveInHierarchy();
	void UpdateShearInHierarchy();
	// While this is true, CachedWorldTransform holds an earlier placement. Code inside the class
	// or its friends should go through GetWorldTransform instead of reading the field.
	bool IsWorldTransformStale() const { return bWorldTransformStale; }
	// The pending mark shares a word with the render layer flags. Clearing that word with a broad
	// mask would also lose the notice, so callers of ClearRenderLayerFlags have to name exactly
	// the bits they own.
	bool IsTransformNoticePending() const { return (RenderLayerFlags & EVessaWidgetRenderLayerFlags::TransformNoticePending) != 0; }
	FTransformChanged& GetTransformChangedEvent();

	// State in hierarchy -------------------------------------------------------------------------
	UFUNCTION(SetWidgetActive, FUNC_BlueprintCallable, "Value")
	void SetWidgetActive(bool Value);
	// The widget's own setting. GetWidgetActiveInHierarchy reads the cached bit instead, so a
	// widget can be active itself and still be inactive because of a parent.
	UFUNCTION(GetWidgetActive, FUNC_BlueprintCallable)
	bool GetWidgetActive() const { return bWidgetActive; }
	UFUNCTION(GetWidgetActiveInHierarchy, FUNC_BlueprintCallable)
	bool GetWidgetActiveInHierarchy() const { return HasState(EVessaHierarchyState::ActiveInHierarchy); }
	// Takes the full visibility enum. SetShown works on the same state with a bool, which cannot
	// express every value of the enum.
	UFUNCTION(SetVisibility, FUNC_BlueprintCallable, "Value")
	void SetVisibility(EVessaWidgetVisibility Value);
	UFUNCTION(GetVisibility, FUNC_BlueprintCallable)
	EVessaWidgetVisibility GetVisibility() const { return Visibility; }
	UFUNCTION(SetShown, FUNC_BlueprintCallable, "Value")
	void SetShown(bool Value);
	// Derived from Visibility: every value except Collapsed counts as shown. A widget that is
	// hidden but not collapsed thus returns true here, so use IsVisible to learn whether it is
	// drawn.
	UFUNCTION(GetShown, FUNC_BlueprintCallable)
	bool GetShown() const { return Visibility != EVessaWidgetVisibility::Collapsed; }
	// Visibility is resolved into separate bits for layout, rendering, the widget's own hit test
	// and its children's hit test, because one visibility value can allow some of these and deny
	// others.
	UFUNCTION(GetLayoutVisibleInHierarchy, FUNC_BlueprintCallable)
	bool GetLayoutVisibleInHierarchy() const { return HasState(EVessaHierarchyState::LayoutVisibleInHierarchy); }
	UFUNCTION(GetRenderVisibleInHierarchy, FUNC_BlueprintCallable)
	bool GetRenderVisibleInHierarchy() const { return HasState(EVessaHierarchyState::RenderVisibleInHierarchy); }
	UFUNCTION(IsVisible, FUNC_BlueprintCallable)
	bool IsVisible() const { return GetRenderVisibleInHierarchy(); }
	UFUNCTION(GetHitTestVisibleInHierarchy, FUNC_BlueprintCallable)
	bool GetHitTestVisibleInHierarchy() const { return HasState(EVessaHierarchyState::HitTestVisibleInHierarchy); }
	UFUNCTION(GetChildrenHitTestVisibleInHierarchy, FUNC_BlueprintCallable)
	bool GetChildrenHitTestVisibleInHierarchy() const { return HasState(EVessaHierarchyState::ChildrenHitTestVisibleInHierarchy); }
	UFUNCTION(IsRendered, FUNC_BlueprintCallable)
	bool IsRendered() const;
	UFUNCTION(SetInteractable, FUNC_BlueprintCallable, "Value")
	void SetInteractable(EVessaWidgetInteractableType Value);
	UFUNCTION(GetInteractable, FUNC_BlueprintCallable)
	EVessaWidgetInteractableType GetInteractable() const { return Interactable; }
	UFUNCTION(GetInteractableInHierarchy, FUNC_BlueprintCallable)
	bool GetInteractableInHierarchy() const { return HasState(EVessaHierarchyState::InteractableInHierarchy); }
	UFUNCTION(GetIsEnabled, FUNC_BlueprintCallable)
	bool GetIsEnabled() const { return bIsEnabled; }
	// Reads the resolved bit. GetIsEnabled can be true while this is false, so code deciding
	// whether to accept input should ask this one.
	UFUNCTION(GetIsEnabledInHierarchy, FUNC_BlueprintCallable)
	bool GetIsEnabledInHierarchy() const { return HasState(EVessaHierarchyState::EnabledInHierarchy); }
	UFUNCTION(SetRaycastable, FUNC_BlueprintCallable, "Value")
	void SetRaycastable(EVessaWidgetRaycastableType Value);
	UFUNCTION(GetRaycastable, FUNC_BlueprintCallable)
	EVessaWidgetRaycastableType GetRaycastable() const { return Raycastable; }
	UFUNCTION(GetRaycastableInHierarchy, FUNC_BlueprintCallable)
	bool GetRaycastableInHierarchy() const { return HasState(EVessaHierarchyState::RaycastableInHierarchy); }
	// A plain on or off choice with no inherit value, unlike interactable and raycastable: it
	// concerns this widget's own part in layout.
	UFUNCTION(SetIgnoreLayout, FUNC_BlueprintCallable, "Value")
	void SetIgnoreLayout(bool Value);
	UFUNCTION(GetIgnoreLayout, FUNC_BlueprintCallable)
	bool GetIgnoreLayout() const { return bIgnoreLayout; }
	UFUNCTION(SetRenderOpacity, FUNC_BlueprintCallable, "Value")
	void SetRenderOpacity(float Value);
	UFUNCTION(GetRenderOpacity, FUNC_BlueprintCallable)
	float GetRenderOpacity() const { return RenderOpacity; }
	UFUNCTION(GetFinalRenderOpacity, FUNC_BlueprintCallable)
	float GetFinalRenderOpacity() const;
	UFUNCTION(SetContentTint, FUNC_BlueprintCallable, "Value")
	void SetContentTint(FLinearColor Value);
	UFUNCTION(GetContentTint, FUNC_BlueprintCallable)
	FLinearColor GetContentTint() const { return ContentTint; }
	UFUNCTION(GetInheritedContentTint, FUNC_BlueprintCallable)
	FLinearColor GetInheritedContentTint() const;
	UFUNCTION(SetPixelSnapping, FUNC_BlueprintCallable, "Value")
	void SetPixelSnapping(EWidgetPixelSnapping Value);
	UFUNCTION(GetPixelSnapping, FUNC_BlueprintCallable)
	EWidgetPixelSnapping GetPixelSnapping() const { return PixelSnapping; }
	UFUNCTION(GetPixelSnappingInHierarchy, FUNC_BlueprintCallable)
	bool GetPixelSnappingInHierarchy() const;
	UFUNCTION(SetFlowDirectionPreference, FUNC_BlueprintCallable, "Value")
	void SetFlowDirectionPreference(EVessaFlowDirectionPreference Value);
	UFUNCTION(GetFlowDirectionPreference, FUNC_BlueprintCallable)
	EVessaFlowDirectionPreference GetFlowDirectionPreference() const { return FlowDirectionPreference; }
	UFUNCTION(GetResolvedFlowDirection, FUNC_BlueprintCallable)
	EVessaFlowDirection GetResolvedFlowDirection() const;

	// Each of these Update functions re-resolves one group of cached bits. After a change to a
	// setting that the bits depend on, the matching one has to run, since the getters just test a
	// bit.
	void UpdateActiveInHierarchy();
	void UpdateVisibleInHierarchy();
	void UpdateRaycastableInHierarchy();
	void UpdateInteractableInHierarchy();
	// Parking is kept in a flag of its own, so bWidgetActive and Visibility can keep the values
	// their owner gave them.
	void SetParked(bool bInParked);
	bool IsParked() const { return bParked; }
	// Uses a separate bit instead of writing Visibility. Layout can collapse the widget and
	// release it again without losing the visibility chosen through SetVisibility.
	void SetCollapsedByLayout(bool bCollapsed);
	bool IsCollapsedByLayout() const { return HasState(EVessaHierarchyState::CollapsedByLayout); }
	void RefreshAllInHierarchyStates();
	void ReleaseFocusOfHiddenDescendants();
	void RefreshCultureFlowDirection();
	// The raw word, for testing several bits in one go. It includes the two clip marks, so two
	// widgets with equal visibility and input state can still return different values.
	uint32 GetHierarchyStateFlags() const { return HierarchyStateFlags; }

	// Lifecycle ----------------------------------------------------------------------------------
	UFUNCTION(DestroyWidget, FUNC_BlueprintCallable)
	void DestroyWidget();
	// The lifecycle runs from waking through starting to stopping and unregistering.
	// LifecycleState begins as None, for which IsAwakeOrStarted is false, so code guarded by it
	// does nothing on a widget that has not been registered.
	void Awake();
	void Start();
	void Stop();
	void Unregister();
	EVessaWidgetLifecycleState GetLifecycleState() const { return LifecycleState; }
	bool IsAwakeOrStarted() const { return LifecycleState == EVessaWidgetLifecycleState::Awake || LifecycleState == EVessaWidgetLifecycleState::Started; }
	// The manager is held through the weak pointer OwningUIManager, so a widget that outlives its
	// world does not keep the manager alive. Callers have to allow for null.
	UVessaUIManagerWorldSubsystem* GetUIManager() const;
	// Registers a subtree with its world: wakes it, resolves its state and starts it when the
	// world's UI manager has begun play.
	static void RegisterHierarchy(UVessaWidget* Widget);

	// Render canvas and dirty marking ------------------------------------------------------------
	UFUNCTION(GetRenderCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetRenderCanvas() const;
	// Not const, because it may renew KeptRenderCanvas and its epoch. Unlike the weak
	// RenderCanvas, the kept pointer cannot notice that its canvas is gone.
	UVessaCanvas* GetRenderCanvasKept();
	UFUNCTION(GetRootCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetRootCanvas() const;
	UFUNCTION(GetAttachedRootSceneComponent, FUNC_BlueprintCallable)
	USceneComponent* GetAttachedRootSceneComponent() const;
	UFUNCTION(IsScreenSpaceOverlayUI, FUNC_BlueprintCallable)
	bool IsScreenSpaceOverlayUI() const;
	UFUNCTION(IsWorldSpaceUI, FUNC_BlueprintCallable)
	bool IsWorldSpaceUI() const;
	UFUNCTION(IsRenderTargetUI, FUNC_BlueprintCallable)
	bool IsRenderTargetUI() const;
	UFUNCTION(IsInViewport, FUNC_BlueprintCallable)
	bool IsInViewport() const;
	UFUNCTION(GetRenderLayerMode, FUNC_BlueprintCallable)
	EVessaWidgetRenderLayer GetRenderLayerMode() const { return RenderLayer; }
	UFUNCTION(SetRenderLayerMode, FUNC_BlueprintCallable, "Value")
	void SetRenderLayerMode(EVessaWidgetRenderLayer Value);
	UFUNCTION(InvalidateLayoutAndVolatility, FUNC_BlueprintCallable)
	void InvalidateLayoutAndVolatility();
	// Static so that Blueprints can pass the widget as an argument; RebuildLayoutImmediately has
	// the same shape. The names mark the difference to watch for: this one asks for a rebuild, the
	// other carries it out before returning.
	UFUNCTION(MarkLayoutForRebuild, FUNC_BlueprintCallable, "InWidget")
	static void MarkLayoutForRebuild(UVessaWidget* InWidget);
	UFUNCTION(ForceLayoutPrepass, FUNC_BlueprintCallable)
	void ForceLayoutPrepass();
	UFUNCTION(RebuildLayoutImmediately, FUNC_BlueprintCallable, "InWidget")
	static void RebuildLayoutImmediately(UVessaWidget* InWidget);
	void MarkAllDirtyRecursive();
	UVessaWidget* GetRenderLayerRoot();
	void OnCanvasComponentRegistered(UVessaCanvas* Canvas);
	void OnCanvasComponentUnregistered();
	void AssignRenderCanvasRecursive(UVessaCanvas* Canvas);
	// Works with a cached centre and radius, which bBoundsStale guards. The cached centre and
	// radius are not mutable, so this function is not const even though it reads as a query.
	bool GetWorldBoundingSphere(FVector& OutCentre, double& OutRadius);
	bool OwnsRenderLayer() const { return (RenderLayerFlags & EVessaWidgetRenderLayerFlags::IsRenderLayer) != 0; }
	// Set and cleared by the canvas that gives the widget a render layer of its own.
	void SetOwnsRenderLayer(bool bValue)
	{
		// Touches one bit in either direction, so a pending transform notice or another flag in
		// the same word stays as it was.
		bValue ? AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer) : ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer);
	}
	uint32 GetRenderLayerFlags() const { return RenderLayerFlags; }
	// True when at least one of the given bits is set, not when all are. With RenderLayerFlags 01,
	// asking for 11 returns true; to require both bits, ask for each separately.
	bool HasRenderLayerFlags(uint32 Flags) const { return (RenderLayerFlags & Flags) != 0; }
	void AddRenderLayerFlags(uint32 Flags) { RenderLayerFlags |= Flags; }
	// Removes the given bits and keeps the others: clearing 010 from 111 leaves 101. Bits that are
	// already clear do no harm.
	void ClearRenderLayerFlags(uint32 Flags) { RenderLayerFlags &= ~Flags; }
	// How the widget's render transform has been changing, for render-layer promotion.
	uint64 GetLastRenderTransformChangeFrame() const { return LastRenderTransformChangeFrame; }
	// Read together with the frame of the last change. A streak says little by itself, because it
	// may have ended many frames ago.
	int32 GetRenderTransformChangeStreak() const { return RenderTransformChangeStreak; }
	uint64 GetLastLayerPlacementFrame() const { return LastLayerPlacementFrame; }
	// The row of the world's render-layer table that a render-layer root draws with; 0 = none.
	int32 GetRenderLayerRow() const { return RenderLayerRow; }
	// Stores the number and nothing more. Passing 0 says that the widget has no row; the caller
	// remains responsible for the table entry itself.
	void SetRenderLayerRow(int32 Value) { RenderLayerRow = Value; }
	// Shear or perspective along the parents: only the full render matrix carries them.
	bool NeedsRenderMatrix() const { return bShearInHierarchy || bPerspectiveInHierarchy; }
	// The world transform as a matrix with the shear of the widget and its parents applied.
	FMatrix GetRenderMatrix() const;
	// The matrix that brings world points into the widget's local space; a widget scaled to a point
	// has no inverse and gets the identity.
	FMatrix GetInverseRenderMatrix() const;
	// Tests a cached bit, which is cheaper than searching Components. The bit therefore has to
	// change whenever a canvas component is added or removed.
	bool CarriesCanvas() const { return HasState(EVessaHierarchyState::CarriesCanvas); }
	void UpdateVisualGeometry();
	void ApplyLayout();
	UFUNCTION(GetCanvasComponent, FUNC_BlueprintCallable)
	UVessaCanvas* GetCanvasComponent() const;
	// With bIncludeSelf false the search begins at the parent, which is what a canvas needs when
	// it looks for the one around it instead of finding itself.
	static UVessaCanvas* FindCanvasInParents(const UVessaWidget* Widget, bool bIncludeSelf);
	// Returns a reference, so a queue has to exist for every caller. For a tree without a UI
	// manager that is the OwnLayoutQueue of its top-most widget, which is why the function is not
	// const.
	FVessaLayoutQueue& GetLayoutQueue();
	void NotifyDimensionsChanged(bool bPivot, bool bWidth, bool bHeight);

	// Hierarchy ----------------------------------------------------------------------------------
	UFUNCTION(SetParent, FUNC_BlueprintCallable, "InParent", "InKeepWorldPosition=false", "InSiblingIndex=-1")
	void SetParent(UVessaWidget* InParent, bool InKeepWorldPosition = false, int32 InSiblingIndex = -1) { TrySetParent(InParent, InKeepWorldPosition, InSiblingIndex); }
	// SetParent calls this and throws the result away. Use this form when the move can be refused
	// and the caller has to know. The default index -1 is no real position; it is also the
	// SiblingIndex of a widget that has not been placed.
	UFUNCTION(TrySetParent, FUNC_BlueprintCallable, "InParent", "InKeepWorldPosition=false", "InSiblingIndex=-1")
	bool TrySetParent(UVessaWidget* InParent, bool InKeepWorldPosition = false, int32 InSiblingIndex = -1);
	UFUNCTION(AddChild, FUNC_BlueprintCallable, "InChild", "InSiblingIndex=-1")
	UVessaPanelSlot* AddChild(UVessaWidget* InChild, int32 InSiblingIndex = -1);
	UFUNCTION(RemoveChild, FUNC_BlueprintCallable, "InChild")
	bool RemoveChild(UVessaWidget* InChild);
	UFUNCTION(RemoveChildAt, FUNC_BlueprintCallable, "InIndex")
	bool RemoveChildAt(int32 InIndex);
	UFUNCTION(RemoveFromParent, FUNC_BlueprintCallable)
	bool RemoveFromParent();
	UFUNCTION(SetSiblingIndex, FUNC_BlueprintCallable, "Value")
	void SetSiblingIndex(int32 Value);
	void SetSiblingIndexRaw(int32 Value);
	UFUNCTION(SetAsFirstSibling, FUNC_BlueprintCallable)
	void SetAsFirstSibling();
	UFUNCTION(SetAsLastSibling, FUNC_BlueprintCallable)
	void SetAsLastSibling();
	UFUNCTION(GetSiblingIndex, FUNC_BlueprintCallable)
	int32 GetSiblingIndex() const { return SiblingIndex; }
	// Null means either that the widget is a root or that its parent has been destroyed, since the
	// weak pointer resolves to null in both cases.
	UFUNCTION(GetParent, FUNC_BlueprintCallable)
	UVessaWidget* GetParent() const { return Parent.Get(); }
	UFUNCTION(GetRootWidgetInHierarchy, FUNC_BlueprintCallable)
	UVessaWidget* GetRootWidgetInHierarchy() const { return RootWidget.Get(); }
	// Returns a new array, so a caller may add or remove children while looping over it. The
	// entries are plain pointers and do not keep the children alive.
	UFUNCTION(GetChildren, FUNC_BlueprintCallable)
	TArray<UVessaWidget*> GetChildren();
	// Counts the array's entries as they stand. A null entry would be included until
	// CompactChildren removes it.
	UFUNCTION(GetChildrenCount, FUNC_BlueprintCallable)
	int32 GetChildrenCount() const { return Children.Num(); }
	UFUNCTION(GetChildByIndex, FUNC_BlueprintCallable, "index")
	UVessaWidget* GetChildByIndex(int32 Index);
	UFUNCTION(GetChildIndex, FUNC_BlueprintCallable, "InChild")
	int32 GetChildIndex(const UVessaWidget* InChild);
	UFUNCTION(HasAnyChildren, FUNC_BlueprintCallable)
	bool HasAnyChildren() const;
	UFUNCTION(HasChild, FUNC_BlueprintCallable, "InChild")
	bool HasChild(const UVessaWidget* InChild) const;
	// The reverse question to HasChild: here the argument is the possible ancestor, there it is
	// the possible child.
	UFUNCTION(IsChildOf, FUNC_BlueprintCallable, "InTarget")
	bool IsChildOf(const UVessaWidget* InTarget) const;
	UFUNCTION(DestroyChild, FUNC_BlueprintCallable, "InChild")
	bool DestroyChild(UVessaWidget* InChild);
	UFUNCTION(DestroyAllChildren, FUNC_BlueprintCallable)
	void DestroyAllChildren();
	UFUNCTION(CanAcceptChild, FUNC_BlueprintCallable, "InChild")
	bool CanAcceptChild(UVessaWidget* InChild) const;
	UFUNCTION(CanAcceptAdditionalChildren, FUNC_BlueprintCallable, "AdditionalChildCount")
	bool CanAcceptAdditionalChildren(int32 AdditionalChildCount) const;
	// Capacity and the two CanAccept queries let a caller check before moving anything.
	// CanAcceptAdditionalChildren takes a count, so a batch can be refused as a whole instead of
	// failing halfway.
	UFUNCTION(GetMaxChildrenCapacity, FUNC_BlueprintCallable)
	int32 GetMaxChildrenCapacity() const;
	UFUNCTION(HasPanelSlots, FUNC_BlueprintCallable)
	bool HasPanelSlots() const;
	// Display names are free text with no check for duplicates, so several children may match.
	// FindChildArrayByDisplayName returns a list for that case.
	UFUNCTION(FindChildByDisplayName, FUNC_BlueprintCallable, "InName", "IncludeChildren=false")
	UVessaWidget* FindChildByDisplayName(const FString& InName, bool IncludeChildren = false) const;
	UFUNCTION(FindChildArrayByDisplayName, FUNC_BlueprintCallable, "InName", "IncludeChildren=false")
	TArray<UVessaWidget*> FindChildArrayByDisplayName(const FString& InName, bool IncludeChildren = false);
	UFUNCTION(GetPathDisplayName, FUNC_BlueprintCallable, "StopOuter=None")
	FString GetPathDisplayName(const UObject* StopOuter = nullptr) const;
	// Not const, because the indices may have to be renumbered first: bFlattenHierarchyDirty
	// starts true and FlattenHierarchyIndex starts at -1.
	UFUNCTION(GetFlattenHierarchyIndex, FUNC_BlueprintCallable)
	int32 GetFlattenHierarchyIndex();
	UFUNCTION(GetDisplayName, FUNC_BlueprintCallable)
	FString GetDisplayName() const { return DisplayName; }
	UFUNCTION(SetDisplayName, FUNC_BlueprintCallable, "InName")
	void SetDisplayName(const FString& InName) { DisplayName = InName; }
	// Tags are FNames, which compare without regard to case, so Menu and menu are one tag.
	UFUNCTION(AddTag, FUNC_BlueprintCallable, "InTag")
	void AddTag(FName InTag);
	UFUNCTION(HasTag, FUNC_BlueprintCallable, "InTag")
	bool HasTag(FName InTag) const;
	UFUNCTION(RemoveTag, FUNC_BlueprintCallable, "InTag")
	bool RemoveTag(FName InTag);
	// A reference to the widget's own array. Copy it before calling AddTag or RemoveTag in a loop
	// over it, since either can move or shift the elements.
	const TArray<FName>& GetTags() const { return Tags; }
	UFUNCTION(ReorderChildren, FUNC_BlueprintCallable, "NewOrder")
	bool ReorderChildren(const TArray<UVessaWidget*>& NewOrder);

	// A separate path for a widget that has not been woken yet and so has no registered state to
	// move from one tree to another.
	void SetParentBeforeAwake(UVessaWidget* NewParent);
	void ApplySiblingIndex();
	void CompactChildren();
	// Children may be out of order while bChildrenUnsorted is true. Code that depends on sibling
	// order has to call this before reading the array.
	void EnsureChildrenSorted();
	void UpdateRenderCanvasRecursive(UVessaCanvas* Canvas, UVessaWidget* Root);
	void SetRenderCanvas(UVessaCanvas* NewCanvas);
	void SetRootWidget(UVessaWidget* Root);
	void MarkHierarchyDirty();
	bool CanAcceptChildren(const TArray<UVessaWidget*>& Candidates) const;
	void RefreshChildPanelSlot(UVessaWidget* Child, bool bForceCapture);
	bool EnsureChildPanelSlot(UVessaWidget* Child, bool bForceCapture);
	// RemovePanelSlot, the Blueprint entry point, is just a call to this, so both ways of removing
	// a slot do the same work.
	void ReleasePanelSlot();
	void CollectDescendants(TArray<UVessaWidget*>& Out, bool bIncludeSelf);
	void RelinkChildrenRecursive();
	static UVessaWidget* DuplicateSubtree(UObject* NewOuter, UVessaWidget* Source);
	// The copy step of DuplicateSubtree: a copy starts without children, parent or identity.
	void ResetForDuplicate();
	// Second half of the copy step: ResetForDuplicate empties the copy's child list, and the
	// copies of the children are then put in through this.
	void AppendChildForDuplicate(UVessaWidget* Child);

	// Components and sub-objects -----------------------------------------------------------------
	UFUNCTION_OVERLOAD(AddComponent, UVessaUIBehaviour* (UVessaWidget::*)(TSubclassOf<UVessaUIBehaviour>), FUNC_BlueprintCallable, "ComponentClass")
	UVessaUIBehaviour* AddComponent(TSubclassOf<UVessaUIBehaviour> ComponentClass);
	// The static_cast makes no check. It is right because the component is requested as T's own
	// class; a null result stays null.
	template <typename T>
	T* AddComponent() { return static_cast<T*>(AddComponentInternal(T::StaticClass(), nullptr)); }
	UVessaUIBehaviour* AddComponentInternal(UClass* ComponentClass, UObject* Template);
	UFUNCTION(RemoveComponent, FUNC_BlueprintCallable, "Component")
	void RemoveComponent(UVessaUIBehaviour* Component);
	UFUNCTION(MoveComponentToIndex, FUNC_BlueprintCallable, "Component", "NewIndex")
	void MoveComponentToIndex(UVessaUIBehaviour* Component, int32 NewIndex);
	// The function type has to be spelled out because the template below shares the name, and the
	// name alone would not tell the macro which of them to register.
	UFUNCTION_OVERLOAD(GetComponent, UVessaUIBehaviour* (UVessaWidget::*)(UClass*) const, FUNC_BlueprintCallable, "ComponentClass")
	UVessaUIBehaviour* GetComponent(UClass* ComponentClass) const;
	// The unchecked cast depends on the untyped GetComponent returning an object of the requested
	// class or one derived from it, or null.
	template <typename T>
	T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticClass())); }
	UFUNCTION(GetComponents, FUNC_BlueprintCallable, "ComponentClass")
	TArray<UVessaUIBehaviour*> GetComponents(UClass* ComponentClass) const;
	UFUNCTION(GetComponentByInterface, FUNC_BlueprintCallable, "InterfaceClass")
	UVessaUIBehaviour* GetComponentByInterface(UClass* InterfaceClass) const;
	// Returns a new array in component order, so components can be removed while the result is
	// being walked.
	UFUNCTION(GetAllComponents, FUNC_BlueprintCallable)
	TArray<UVessaUIBehaviour*> GetAllComponents() const;
	// The component's place in the component order; -1 when it is not one of this widget's.
	int32 GetComponentIndex(const UVessaUIBehaviour* Component) const;
	UFUNCTION(AddCanvasComponent, FUNC_BlueprintCallable)
	UVessaCanvas* AddCanvasComponent();
	UFUNCTION(GetVisual, FUNC_BlueprintCallable)
	UVessaVisual* GetVisual() const { return Visual; }
	UFUNCTION(GetLayoutContainer, FUNC_BlueprintCallable)
	UVessaLayoutContainer* GetLayoutContainer() const { return LayoutContainer; }
	UFUNCTION(GetLayoutSelf, FUNC_BlueprintCallable)
	UVessaLayoutSelf* GetLayoutSelf() const { return LayoutSelf; }
	UFUNCTION(GetPanelSlot, FUNC_BlueprintCallable)
	UVessaPanelSlot* GetPanelSlot() const { return PanelSlot; }
	// Takes a plain UClass, as do the three creators after it, so the compiler accepts any class
	// here. AddComponent takes a TSubclassOf, which rejects an unrelated C++ type earlier.
	UFUNCTION(CreateNewVisual, FUNC_BlueprintCallable, "VisualClass")
	UVessaVisual* CreateNewVisual(UClass* VisualClass);
	UFUNCTION(CreateNewLayoutContainer, FUNC_BlueprintCallable, "Class")
	UVessaLayoutContainer* CreateNewLayoutContainer(UClass* Class);
	UFUNCTION(CreateNewLayoutSelf, FUNC_BlueprintCallable, "Class")
	UVessaLayoutSelf* CreateNewLayoutSelf(UClass* Class);
	UFUNCTION(CreateNewPanelSlot, FUNC_BlueprintCallable, "SlotClass")
	UVessaPanelSlot* CreateNewPanelSlot(UClass* SlotClass);
	UFUNCTION(RemoveVisual, FUNC_BlueprintCallable)
	void RemoveVisual();
	UFUNCTION(RemoveLayoutContainer, FUNC_BlueprintCallable)
	void RemoveLayoutContainer();
	UFUNCTION(RemoveLayoutSelf, FUNC_BlueprintCallable)
	void RemoveLayoutSelf();
	UFUNCTION(RemovePanelSlot, FUNC_BlueprintCallable)
	void RemovePanelSlot() { ReleasePanelSlot(); }
	// Receives both containers, so that what the old one required can be compared with what the
	// new one requires. Either pointer has to be allowed to be null, because a widget may have no
	// layout container.
	bool SyncRequiredComponents(UVessaLayoutContainer* OldContainer, UVessaLayoutContainer* NewContainer);

	// Building from specs ------------------------------------------------------------------------
	// Builds a control's default content under the control, in the control's widget tree (made on
	// first use); the root becomes the tree's root widget. Null for a dead control or tree.
	static UVessaWidget* BuildFromSpec(UVessaUserWidget* Control, FVessaWidgetSpec Spec);
	// One spec and its children, inside Outer and under Parent; the spec's post-build callables
	// are collected in PostBuild for the outermost caller to run. Null when no widget was made.
	static UVessaWidget* CreateFromSpec(UObject* Outer, FVessaWidgetSpec& Spec, UVessaWidget* Parent, TArray<FVessaWidgetSpecPostBuild>& PostBuild);

	// Identity -----------------------------------------------------------------------------------
	const FGuid& GetWidgetGuid() const { return WidgetGuid; }
	// Stores the value without a check for uniqueness; keeping identities distinct is up to the
	// caller.
	void SetWidgetGuid(const FGuid& Value) { WidgetGuid = Value; }

	// Native events, in declaration order.
	FActiveInHierarchyChanged OnActiveInHierarchyChangedEvent;
	FTransformChanged OnTransformChangedEvent;
	// The three flags stand for pivot, width and height, in the order that NotifyDimensionsChanged
	// takes them.
	FDimensionsChanged OnDimensionsChangedEvent;
	// Sent with the child as the first argument, so a parent's component can follow all children
	// through one subscription.
	FChildDimensionsChanged OnChildDimensionsChangedEvent;
	FAttachmentChanged OnAttachmentChangedEvent;
	FSiblingIndexChanged OnSiblingIndexChangedEvent;
	FInteractableChanged OnInteractableChangedEvent;
	FEnabledChanged OnEnabledChangedEvent;
	FRaycastableChanged OnRaycastableChangedEvent;
	FComponentsChanged OnComponentsChangedEvent;

	// The subscription bookkeeping of behaviour components (see UVessaUIBehaviour::OnRegister).
	void NoteTransformListener() { bHasTransformListeners = true; }

protected:
	// Reflected properties, in declaration order ----------------------------------------------------
	UPROPERTY(RelativeLocation, CPF_Edit, &ThisClass::GetRelativeLocation, &ThisClass::SetRelativeLocation)
	FVector RelativeLocation = FVector(0, 0, 0);
	// This form is saved, while the Euler angles beside it are transient. After loading, the
	// angles have to be rebuilt from here.
	UPROPERTY(RelativeRotation, CPF_Edit, &ThisClass::GetRelativeRotation, &ThisClass::SetRelativeRotation)
	FQuat RelativeRotation = FQuat::Identity;
	// Transient, so angles beyond a full turn last for the session but not through saving: 370
	// degrees comes back as an equivalent angle derived from the quaternion.
	UPROPERTY(RelativeRotationEuler, CPF_Edit | CPF_Transient, &ThisClass::GetRelativeRotationEuler, &ThisClass::SetRelativeRotationEuler)
	FRotator RelativeRotationEuler = FRotator(0, 0, 0);
	// Starts at one on each axis; zero would flatten the widget and leave its transform without an
	// inverse. RenderScale starts at one for the same reason.
	UPROPERTY(RelativeScale, CPF_Edit, &ThisClass::GetRelativeScale, &ThisClass::SetRelativeScale)
	FVector RelativeScale = FVector(1, 1, 1);
	UPROPERTY(RenderTranslation, CPF_Edit, &ThisClass::GetRenderTranslation, &ThisClass::SetRenderTranslation)
	FVector RenderTranslation = FVector(0, 0, 0);
	UPROPERTY(RenderRotation, CPF_Edit, &ThisClass::GetRenderRotation, &ThisClass::SetRenderRotation)
	FRotator RenderRotation = FRotator(0, 0, 0);
	UPROPERTY(RenderScale, CPF_Edit, &ThisClass::GetRenderScale, &ThisClass::SetRenderScale)
	FVector RenderScale = FVector(1, 1, 1);
	UPROPERTY(RenderTransformPivot, CPF_Edit, &ThisClass::GetRenderTransformPivot, &ThisClass::SetRenderTransformPivot)
	FVector2D RenderTransformPivot = FVector2D(0.5, 0.5);
	UPROPERTY(RenderShear, CPF_Edit, &ThisClass::GetRenderShear, &ThisClass::SetRenderShear)
	FVector2D RenderShear = FVector2D(0, 0);
	// Registered without accessors, unlike the properties around it, so a write through reflection
	// stores the value directly. Code that changes the mode should call SetRenderLayerMode.
	UPROPERTY(RenderLayer, CPF_Edit)
	EVessaWidgetRenderLayer RenderLayer = EVessaWidgetRenderLayer::Auto;
	// Transient because the canvas follows from the widget's place in the tree and is assigned
	// again after loading.
	UPROPERTY(RenderCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> RenderCanvas;
	UPROPERTY(bPerspective, CPF_Edit, &ThisClass::GetPerspective, &ThisClass::SetPerspective)
	bool bPerspective = false;
	UPROPERTY(PerspectiveFieldOfView, CPF_Edit, &ThisClass::GetPerspectiveFieldOfView, &ThisClass::SetPerspectiveFieldOfView)
	float PerspectiveFieldOfView = 60.f;
	UPROPERTY(PerspectiveOrigin, CPF_Edit, &ThisClass::GetPerspectiveOrigin, &ThisClass::SetPerspectiveOrigin)
	FVector2D PerspectiveOrigin = FVector2D(0.5, 0.5);
	// Instanced, so each widget has component objects of its own and duplicating the widget
	// duplicates them. The order is significant, as MoveComponentToIndex and GetComponentIndex
	// show.
	UPROPERTY(Components, CPF_Instanced)
	TArray<TObjectPtr<UVessaUIBehaviour>> Components;
	// Weak and not saved, while Children is strong and saved. After loading or duplicating, the
	// upward links have to be restored from the downward ones.
	UPROPERTY(Parent, CPF_Transient | CPF_DuplicateTransient)
	TWeakObjectPtr<UVessaWidget> Parent;

private:
	// A teardown reads these with Parent and Children, widget after widget through a tree far
	// larger than the caches: beside them they come on the lines those reads fetch anyway.
	bool bChildrenUnsorted = true;
	// Not reflected, so a loaded or copied widget begins at None and has to be registered in its
	// own right, whatever state its source was in.
	EVessaWidgetLifecycleState LifecycleState = EVessaWidgetLifecycleState::None;

protected:
	// The strong side of the tree: an entry here keeps the child alive. Removing a child drops
	// that reference, so a caller that wants to use the child afterwards has to hold it.
	UPROPERTY(Children, CPF_Instanced)
	TArray<TObjectPtr<UVessaWidget>> Children;
	UPROPERTY(WidgetGuid)
	FGuid WidgetGuid;
	UPROPERTY(AnchorData, CPF_Edit, &ThisClass::GetAnchorDataValue, &ThisClass::SetAnchorData)
	FVessaUIAnchorData AnchorData;
	// Stands in for a value that is not a setting, so that animation can drive it. Reads go to
	// GetWidth and writes to SetWidth, which means that animating it changes the real rectangle.
	// The five properties after it work the same way with their own accessors.
	UPROPERTY(AnimatableWidth, CPF_Transient | CPF_Interp, &ThisClass::GetWidth, &ThisClass::SetWidth)
	float AnimatableWidth = 0.f;
	UPROPERTY(AnimatableHeight, CPF_Transient | CPF_Interp, &ThisClass::GetHeight, &ThisClass::SetHeight)
	float AnimatableHeight = 0.f;
	UPROPERTY(AnimatableAnchorLeft, CPF_Transient | CPF_Interp, &ThisClass::GetAnchorOffsetLeft, &ThisClass::SetAnchorOffsetLeft)
	float AnimatableAnchorLeft = 0.f;
	UPROPERTY(AnimatableAnchorRight, CPF_Transient | CPF_Interp, &ThisClass::GetAnchorOffsetRight, &ThisClass::SetAnchorOffsetRight)
	float AnimatableAnchorRight = 0.f;
	UPROPERTY(AnimatableAnchorTop, CPF_Transient | CPF_Interp, &ThisClass::GetAnchorOffsetTop, &ThisClass::SetAnchorOffsetTop)
	float AnimatableAnchorTop = 0.f;
	UPROPERTY(AnimatableAnchorBottom, CPF_Transient | CPF_Interp, &ThisClass::GetAnchorOffsetBottom, &ThisClass::SetAnchorOffsetBottom)
	float AnimatableAnchorBottom = 0.f;
	UPROPERTY(RenderOpacity, CPF_Edit, &ThisClass::GetRenderOpacity, &ThisClass::SetRenderOpacity)
	float RenderOpacity = 1.f;
	UPROPERTY(Clipping, CPF_Edit, &ThisClass::GetClipping, &ThisClass::SetClipping)
	EVessaWidgetClipping Clipping = EVessaWidgetClipping::Inherit;
	// One radius for each corner, with zero meaning a square corner.
	UPROPERTY(ClippingCornerRadius, CPF_Edit, &ThisClass::GetClippingCornerRadius, &ThisClass::SetClippingCornerRadius)
	FVector4f ClippingCornerRadius = FVector4f(0, 0, 0, 0);
	UPROPERTY(ClippingMargin, CPF_Edit, &ThisClass::GetClippingMargin, &ThisClass::SetClippingMargin)
	FMargin ClippingMargin;
	UPROPERTY(ClipMask, CPF_Edit, &ThisClass::GetClipMask, &ThisClass::SetClipMask)
	FVessaClipMask ClipMask;
	UPROPERTY(bClipToBelow, CPF_Edit, &ThisClass::GetClipToBelow, &ThisClass::SetClipToBelow)
	bool bClipToBelow = false;
	UPROPERTY(bWidgetActive, CPF_Edit, &ThisClass::GetWidgetActive, &ThisClass::SetWidgetActive)
	bool bWidgetActive = true;
	UPROPERTY(Visibility, CPF_Edit, &ThisClass::GetVisibility, &ThisClass::SetVisibility)
	EVessaWidgetVisibility Visibility = EVessaWidgetVisibility::Visible;
	// Presents Visibility as a bool to reflection. Both directions go through GetShown and
	// SetShown, so Visibility remains the real state; it is transient because Visibility is what
	// gets saved.
	UPROPERTY(Shown, CPF_Transient, &ThisClass::GetShown, &ThisClass::SetShown)
	bool Shown = true;
	UPROPERTY(PixelSnapping, CPF_Edit, &ThisClass::GetPixelSnapping, &ThisClass::SetPixelSnapping)
	EWidgetPixelSnapping PixelSnapping = EWidgetPixelSnapping::Inherit;
	// Starts as Inherit, so a new widget follows its parent. Interactable and Clipping begin the
	// same way, which lets a setting on a container reach content that states no choice of its
	// own.
	UPROPERTY(Raycastable, CPF_Edit, &ThisClass::GetRaycastable, &ThisClass::SetRaycastable)
	EVessaWidgetRaycastableType Raycastable = EVessaWidgetRaycastableType::Inherit;
	UPROPERTY(Interactable, CPF_Edit, &ThisClass::GetInteractable, &ThisClass::SetInteractable)
	EVessaWidgetInteractableType Interactable = EVessaWidgetInteractableType::Inherit;
	UPROPERTY(bIsEnabled, CPF_Edit, &ThisClass::GetIsEnabled, &ThisClass::SetIsEnabledValue)
	bool bIsEnabled = true;
	UPROPERTY(bRestrictNavigationArea, CPF_Edit, &ThisClass::GetRestrictNavigationArea, &ThisClass::SetRestrictNavigationArea)
	bool bRestrictNavigationArea = false;
	UPROPERTY(NavigationBoundaryRule, CPF_Edit, &ThisClass::GetNavigationBoundaryRule, &ThisClass::SetNavigationBoundaryRule)
	EVessaUINavigationBoundaryRule NavigationBoundaryRule = EVessaUINavigationBoundaryRule::Stop;
	UPROPERTY(bIgnoreLayout, CPF_Edit, &ThisClass::GetIgnoreLayout, &ThisClass::SetIgnoreLayout)
	bool bIgnoreLayout = false;

	// Has a getter but no setter, as do the three objects after it. Replacing one goes through
	// CreateNewVisual, RemoveVisual and their counterparts.
	UPROPERTY(Visual, CPF_Instanced, &ThisClass::GetVisual)
	TObjectPtr<UVessaVisual> Visual;
	UPROPERTY(LayoutContainer, CPF_Instanced, &ThisClass::GetLayoutContainer)
	TObjectPtr<UVessaLayoutContainer> LayoutContainer;
	UPROPERTY(LayoutSelf, CPF_Instanced, &ThisClass::GetLayoutSelf)
	TObjectPtr<UVessaLayoutSelf> LayoutSelf;
	UPROPERTY(PanelSlot, CPF_Instanced, &ThisClass::GetPanelSlot)
	TObjectPtr<UVessaPanelSlot> PanelSlot;

private:
	// Read by the unregistering with the sub-objects above. Behind them, not ahead, so that its
	// 4-byte alignment leaves no hole inside the group and the group spans fewer lines.
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> OwningUIManager;

protected:
	// False by default, while bIsTabStop is true by default. A new widget is thus no focus target,
	// but becomes a tab stop as well once it is made focusable.
	UPROPERTY(bIsFocusable, CPF_Edit, &ThisClass::GetIsFocusable, &ThisClass::SetIsFocusable)
	bool bIsFocusable = false;
	UPROPERTY(bIsTabStop, CPF_Edit, &ThisClass::GetIsTabStop, &ThisClass::SetIsTabStop)
	bool bIsTabStop = true;
	UPROPERTY(TabIndex, CPF_Edit, &ThisClass::GetTabIndex, &ThisClass::SetTabIndex)
	int32 TabIndex = 0;
	UPROPERTY(TabNavigation, CPF_Edit, &ThisClass::GetTabNavigation, &ThisClass::SetTabNavigation)
	EVessaWidgetTabNavigation TabNavigation = EVessaWidgetTabNavigation::Continue;
	UPROPERTY(Cursor, CPF_Edit, &ThisClass::GetCursor, &ThisClass::SetCursor)
	EMouseCursor Cursor = EMouseCursor::Default;
	UPROPERTY(ToolTipText, CPF_Edit, &ThisClass::GetToolTipText, &ThisClass::SetToolTipText)
	FText ToolTipText;
	// Holds a class, not a widget, so whoever shows the tooltip has to create an instance of it.
	UPROPERTY(ToolTipWidgetClass, CPF_Edit, &ThisClass::GetToolTipWidgetClass, &ThisClass::SetToolTipWidgetClass)
	TSubclassOf<UVessaWidget> ToolTipWidgetClass;
	UPROPERTY(FlowDirectionPreference, CPF_Edit, &ThisClass::GetFlowDirectionPreference, &ThisClass::SetFlowDirectionPreference)
	EVessaFlowDirectionPreference FlowDirectionPreference = EVessaFlowDirectionPreference::Inherit;
	UPROPERTY(AccessibleBehavior, CPF_Edit, &ThisClass::GetAccessibleBehavior, &ThisClass::SetAccessibleBehavior)
	EVessaAccessibleBehavior AccessibleBehavior = EVessaAccessibleBehavior::Auto;
	UPROPERTY(AccessibleText, CPF_Edit, &ThisClass::GetAccessibleText, &ThisClass::SetAccessibleText)
	FText AccessibleText;
	UPROPERTY(AccessibleSummaryText, CPF_Edit, &ThisClass::GetAccessibleSummaryText, &ThisClass::SetAccessibleSummaryText)
	FText AccessibleSummaryText;

public:
	UPROPERTY(OnVisibilityChanged)
	FVessaWidgetVisibilityChangedEvent OnVisibilityChanged;
	UPROPERTY(OnFocusReceived)
	FVessaWidgetFocusEvent OnFocusReceived;
	UPROPERTY(OnFocusLost)
	FVessaWidgetFocusEvent OnFocusLost;

protected:
	// Saved, unlike Parent and FlattenHierarchyIndex, so the order of the children can be restored
	// after loading. The value -1 means that the widget has not been placed.
	UPROPERTY(SiblingIndex)
	int32 SiblingIndex = -1;
	// Transient because it depends on the whole tree: inserting one widget near the front can
	// change the index of many others.
	UPROPERTY(FlattenHierarchyIndex, CPF_Transient | CPF_EditConst)
	int32 FlattenHierarchyIndex = -1;
	UPROPERTY(DisplayName, CPF_Edit | CPF_EditConst)
	FString DisplayName;
	UPROPERTY(Tags, CPF_Edit)
	TArray<FName> Tags;

public:
	// Accessors of the plain settings whose behaviour belongs to clipping, focus and
	// accessibility; here they store the value.
	FVessaUIAnchorData GetAnchorDataValue() const { return AnchorData; }
	// Property setter that passes the value to the virtual SetIsEnabled, so editing the property
	// has the same effects as calling the function.
	void SetIsEnabledValue(bool Value) { SetIsEnabled(Value); }
	UFUNCTION(GetRestrictNavigationArea, FUNC_BlueprintCallable)
	bool GetRestrictNavigationArea() const { return bRestrictNavigationArea; }
	// Just stores the value, like most setters in this group, and sends no notice. Whatever uses
	// the setting has to read it when needed.
	UFUNCTION(SetRestrictNavigationArea, FUNC_BlueprintCallable, "Value")
	void SetRestrictNavigationArea(bool Value) { bRestrictNavigationArea = Value; }
	UFUNCTION(GetNavigationBoundaryRule, FUNC_BlueprintCallable)
	EVessaUINavigationBoundaryRule GetNavigationBoundaryRule() const { return NavigationBoundaryRule; }
	UFUNCTION(SetNavigationBoundaryRule, FUNC_BlueprintCallable, "Value")
	void SetNavigationBoundaryRule(EVessaUINavigationBoundaryRule Value) { NavigationBoundaryRule = Value; }
	UFUNCTION(GetIsFocusable, FUNC_BlueprintCallable)
	bool GetIsFocusable() const { return bIsFocusable; }
	UFUNCTION(GetIsTabStop, FUNC_BlueprintCallable)
	bool GetIsTabStop() const { return bIsTabStop; }
	UFUNCTION(SetIsTabStop, FUNC_BlueprintCallable, "Value")
	void SetIsTabStop(bool Value) { bIsTabStop = Value; }
	UFUNCTION(GetTabIndex, FUNC_BlueprintCallable)
	int32 GetTabIndex() const { return TabIndex; }
	UFUNCTION(SetTabIndex, FUNC_BlueprintCallable, "Value")
	void SetTabIndex(int32 Value) { TabIndex = Value; }
	UFUNCTION(GetTabNavigation, FUNC_BlueprintCallable)
	EVessaWidgetTabNavigation GetTabNavigation() const { return TabNavigation; }
	UFUNCTION(SetTabNavigation, FUNC_BlueprintCallable, "Value")
	void SetTabNavigation(EVessaWidgetTabNavigation Value) { TabNavigation = Value; }
	UFUNCTION(GetCursor, FUNC_BlueprintCallable)
	EMouseCursor GetCursor() const { return Cursor; }
	UFUNCTION(SetCursor, FUNC_BlueprintCallable, "Value")
	void SetCursor(EMouseCursor Value) { Cursor = Value; }
	// Writes the same value that the field starts with; it does not ask a parent for its cursor.
	UFUNCTION(ResetCursor, FUNC_BlueprintCallable)
	void ResetCursor() { Cursor = EMouseCursor::Default; }
	UFUNCTION(GetToolTipText, FUNC_BlueprintCallable)
	FText GetToolTipText() const { return ToolTipText; }
	UFUNCTION(SetToolTipText, FUNC_BlueprintCallable, "Value")
	void SetToolTipText(FText Value) { ToolTipText = Value; }
	UFUNCTION(GetToolTipWidgetClass, FUNC_BlueprintCallable)
	TSubclassOf<UVessaWidget> GetToolTipWidgetClass() const { return ToolTipWidgetClass; }
	UFUNCTION(SetToolTipWidgetClass, FUNC_BlueprintCallable, "Value")
	void SetToolTipWidgetClass(TSubclassOf<UVessaWidget> Value) { ToolTipWidgetClass = Value; }
	UFUNCTION(GetAccessibleBehavior, FUNC_BlueprintCallable)
	EVessaAccessibleBehavior GetAccessibleBehavior() const { return AccessibleBehavior; }
	UFUNCTION(SetAccessibleBehavior, FUNC_BlueprintCallable, "Value")
	void SetAccessibleBehavior(EVessaAccessibleBehavior Value) { AccessibleBehavior = Value; }
	UFUNCTION(GetAccessibleText, FUNC_BlueprintCallable)
	FText GetAccessibleText() const { return AccessibleText; }
	UFUNCTION(SetAccessibleText, FUNC_BlueprintCallable, "Value")
	void SetAccessibleText(FText Value) { AccessibleText = Value; }
	UFUNCTION(GetAccessibleSummaryText, FUNC_BlueprintCallable)
	FText GetAccessibleSummaryText() const { return AccessibleSummaryText; }
	UFUNCTION(SetAccessibleSummaryText, FUNC_BlueprintCallable, "Value")
	void SetAccessibleSummaryText(FText Value) { AccessibleSummaryText = Value; }

	// Clipping -----------------------------------------------------------------------------------
	// A widget clips its subtree to its rectangle (with a margin and rounded corners), to a mask,
	// or to the shape of the sibling drawn under it; the canvas turns the settings into a chain
	// of shared clip nodes and writes each node's chain into a row of its clip data texture.
	UFUNCTION(GetClipping, FUNC_BlueprintCallable)
	EVessaWidgetClipping GetClipping() const { return Clipping; }
	// Clipping settings affect the whole subtree, so a change here concerns the clip chains of the
	// descendants as well as the widget's own level.
	UFUNCTION(SetClipping, FUNC_BlueprintCallable, "Value")
	void SetClipping(EVessaWidgetClipping Value);
	UFUNCTION(GetClippingCornerRadius, FUNC_BlueprintCallable)
	FVector4f GetClippingCornerRadius() const { return ClippingCornerRadius; }
	UFUNCTION(SetClippingCornerRadius, FUNC_BlueprintCallable, "Value")
	void SetClippingCornerRadius(FVector4f Value);
	UFUNCTION(GetClippingMargin, FUNC_BlueprintCallable)
	FMargin GetClippingMargin() const { return ClippingMargin; }
	UFUNCTION(SetClippingMargin, FUNC_BlueprintCallable, "Value")
	void SetClippingMargin(FMargin Value);
	// Returns a copy of the widget's own mask, which is not necessarily the one in use.
	// GetClipMaskInEffect takes an active override into account.
	UFUNCTION(GetClipMask, FUNC_BlueprintCallable)
	FVessaClipMask GetClipMask() const { return ClipMask; }
	UFUNCTION(SetClipMask, FUNC_BlueprintCallable, "Value")
	void SetClipMask(FVessaClipMask Value);
	UFUNCTION(GetClipToBelow, FUNC_BlueprintCallable)
	bool GetClipToBelow() const { return bClipToBelow; }
	UFUNCTION(SetClipToBelow, FUNC_BlueprintCallable, "Value")
	void SetClipToBelow(bool Value);
	// The earlier sibling this widget clips to: the nearest one that does not clip to below itself.
	UFUNCTION(FindClipToBelowUnderlay, FUNC_BlueprintCallable)
	UVessaWidget* FindClipToBelowUnderlay() const;
	// Whether a world point passes every level of the widget's clip, as the hit test sees it.
	UFUNCTION(IsPointVisibleOnClip, FUNC_BlueprintCallable, "Value")
	bool IsPointVisibleOnClip(FVector Value) const;

	// The clipping mode in effect; for building nodes an active mask override also makes an
	// inheriting widget clip.
	EVessaWidgetClipping GetEffectiveClipping(bool bWithMaskOverride = false) const;
	// Kept beside Clipping, so the widget's own mode returns when the override is cleared. The
	// HasClippingOverride bit is needed because ClippingOverride starts as Inherit: the value
	// alone could not tell an override to Inherit from no override.
	void SetClippingOverride(EVessaWidgetClipping Mode);
	void ClearClippingOverride();
	// The layer group the widget belongs to, set by the group.
	UObject* GetLayerGroup() const { return LayerGroup.Get(); }
	// Held weakly, so a group that is destroyed without clearing this leaves the widget with no
	// group instead of a dangling pointer.
	void SetLayerGroup(UObject* Group) { LayerGroup = Group; }
	// A mask that replaces ClipMask while its owner lives; a null mask clears it.
	void SetClipMaskOverride(UObject* Owner, const FVessaClipMask* Mask);
	// The widget holds a pointer to the mask, not a copy, and cannot see when the owner edits it.
	// The owner has to call this after a change and say whether the texture was part of it.
	void RefreshClipMaskOverride(bool bTextureChanged);
	// The mask of the widget's own level: the active override, else ClipMask.
	const FVessaClipMask& GetClipMaskInEffect() const;
	bool IsClipMaskOverrideActive() const;
	// There are two marks, one for the widget's own clip and one for the chain it hangs on, so a
	// change further up can be told from a change made here.
	void MarkClipDirty(bool bChain);
	void RefreshChildrenClip();
	void RefreshClipMaterials();
	// Called by the canvas for each widget whose clip is dirty while it rebuilds: makes, keeps or
	// shares the widget's clip node. NodeList keeps the canvas's nodes alive.
	// The widget's clip records come from, and go back to, the canvas that draws it.
	void RefreshClipNode(UVessaCanvas* Canvas);
	// Writes the node's chain into its data row; queues the row only when its bytes changed.
	static void WriteClipNodeRow(FVessaClipNode& Node);
	// Fills an array supplied by the caller, so one array can be reused for many nodes without
	// allocating each time.
	static void GatherClipLevels(const FVessaClipNode& Node, TArray<FVessaClipLevel>& OutLevels);
	// The pointers are passed by reference and receive the result, which leaves room for two
	// textures per chain.
	static void GatherClipRegions(const FVessaClipNode* Node, UTexture*& OutTexture0, UTexture*& OutTexture1);
	static bool GetClipShapeOfWidget(const UVessaWidget* Widget, FVessaClipShape& OutShape);
	// Returns a reference to the member, not a share in the node. Copy the pointer to keep the
	// node beyond the next clip refresh. Because widgets can share a node, a change to it shows in
	// all of them.
	const TSharedPtr<FVessaClipNode>& GetClipNode() const { return ClipNode; }
	bool IsClipDirty() const { return HasState(EVessaHierarchyState::ClipDirty); }
	bool IsClipChainDirty() const { return HasState(EVessaHierarchyState::ClipChainDirty); }
	// Local space to world for clipping: the render matrix under perspective, else the world
	// transform (a render shear does not clip).
	FMatrix GetClipMatrix() const;
	// Focus, hover and capture -------------------------------------------------------------------
	// Focus itself is held by the world's input services; the widget forwards to them, adds
	// its focusability rules and retries once on the next tick a request it cannot honour yet.
	UFUNCTION(SetFocus, FUNC_BlueprintCallable, "UserIndex", "PointerId")
	bool SetFocus(int32 UserIndex, int32 PointerId);
	// Variants without a user and pointer cover the keyboard, and those with a player controller
	// address one player. Each focus query has to be matched with the same kind of setter, since
	// several users can hold focus at once.
	UFUNCTION(SetKeyboardFocus, FUNC_BlueprintCallable)
	bool SetKeyboardFocus();
	UFUNCTION(SetUserFocus, FUNC_BlueprintCallable, "InPlayerController")
	bool SetUserFocus(APlayerController* InPlayerController);
	UFUNCTION(ClearFocus, FUNC_BlueprintCallable, "UserIndex", "PointerId")
	void ClearFocus(int32 UserIndex, int32 PointerId);
	UFUNCTION(ClearKeyboardFocus, FUNC_BlueprintCallable)
	void ClearKeyboardFocus();
	// Asks about exactly this widget for one user and pointer. HasFocusedDescendants covers the
	// subtree, so a container usually needs that one.
	UFUNCTION(HasFocus, FUNC_BlueprintCallable, "UserIndex", "PointerId")
	bool HasFocus(int32 UserIndex, int32 PointerId) const;
	UFUNCTION(HasKeyboardFocus, FUNC_BlueprintCallable)
	bool HasKeyboardFocus() const;
	UFUNCTION(HasUserFocus, FUNC_BlueprintCallable, "InPlayerController")
	bool HasUserFocus(APlayerController* InPlayerController) const;
	UFUNCTION(HasAnyUserFocus, FUNC_BlueprintCallable)
	bool HasAnyUserFocus() const;
	UFUNCTION(HasFocusedDescendants, FUNC_BlueprintCallable)
	bool HasFocusedDescendants() const;
	UFUNCTION(HasUserFocusedDescendants, FUNC_BlueprintCallable, "InPlayerController")
	bool HasUserFocusedDescendants(APlayerController* InPlayerController) const;
	UFUNCTION(IsHovered, FUNC_BlueprintCallable)
	bool IsHovered() const;
	UFUNCTION(HasMouseCapture, FUNC_BlueprintCallable)
	bool HasMouseCapture() const;
	UFUNCTION(HasMouseCaptureByUser, FUNC_BlueprintCallable, "InUserIndex", "InPointerIndex")
	bool HasMouseCaptureByUser(int32 InUserIndex, int32 InPointerIndex) const;
	UFUNCTION(SetIsFocusable, FUNC_BlueprintCallable, "Value")
	void SetIsFocusable(bool Value);
	UFUNCTION(SupportsKeyboardFocus, FUNC_BlueprintCallable)
	bool SupportsKeyboardFocus() const { return bIsFocusable; }
	// The widget or its nearest ancestor that keeps navigation inside its subtree.
	UFUNCTION(GetRestrictNavigationAreaWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetRestrictNavigationAreaWidget() const;
	// Const, so it can just report what exists, and null has to be expected. GetOrCreateNavigation
	// is the form for callers that want to configure navigation.
	UFUNCTION(GetNavigation, FUNC_BlueprintCallable)
	class UVessaWidgetNavigation* GetNavigation() const;
	UFUNCTION(GetOrCreateNavigation, FUNC_BlueprintCallable)
	class UVessaWidgetNavigation* GetOrCreateNavigation();
	// Can be null even where GetOwningPlayer is not: a controller for a remote player on a server
	// has no local player.
	UFUNCTION(GetOwningLocalPlayer, FUNC_BlueprintCallable)
	class ULocalPlayer* GetOwningLocalPlayer() const;
	UFUNCTION(GetOwningPlayerIndex, FUNC_BlueprintCallable)
	int32 GetOwningPlayerIndex() const;
	UFUNCTION(GetGameInstance, FUNC_BlueprintCallable)
	class UGameInstance* GetGameInstance() const;
	// Speaks the text (or, when it is empty, the widget's own accessible text) through the
	// running UI application's accessible-announcement service.
	UFUNCTION(AnnounceAccessibleText, FUNC_BlueprintCallable, "Announcement")
	void AnnounceAccessibleText(const FText& Announcement);
	// Called by the input system when a user's focus arrives on or leaves this widget.
	void BroadcastFocusReceived(int32 UserIndex, int32 PointerId);
	// Takes the same user and pointer pair as the received event, so a handler can match the loss
	// of focus with its arrival when several users are active.
	void BroadcastFocusLost(int32 UserIndex, int32 PointerId);
	// The position of the controller's local player among the game instance's local players.
	static int32 GetLocalPlayerIndex(const APlayerController* PlayerController);

private:
	// The first six values index RectCache, and RectCount, being last, equals 6 and gives its
	// length. A new entry has to go before RectCount, and the starting value of RectDirtyMask
	// needs one more bit with it: 0x3f for six entries becomes 0x7f for seven.
	enum ERect : int32 { RectWidth, RectHeight, RectLeft, RectRight, RectTop, RectBottom, RectCount };

	// True when at least one bit of the argument is set. The callers in this class pass a single
	// bit, for which that is the same as testing for all.
	bool HasState(uint32 Bit) const { return (HierarchyStateFlags & Bit) != 0; }
	// Changes the given bits and leaves the others. With flags 1010, setting 0100 gives 1110, and
	// then clearing 0010 gives 1100. It sends no event, so announcing a change is left to the
	// caller.
	void SetState(uint32 Bit, bool bValue) { HierarchyStateFlags = bValue ? (HierarchyStateFlags | Bit) : (HierarchyStateFlags & ~Bit); }
	UVessaWidget* GetLiveParent() const;
	UVessaUIManagerWorldSubsystem* GetWorldUIManager() const;
	void CopyRectCacheToAnimatable() const;
	// Adds marks without removing earlier ones: a mask of 000001 followed by 000010 leaves 000011,
	// so two changes before a read are both remembered.
	void MarkRectDirty(uint32 Mask) { RectDirtyMask |= Mask; }
	// Exact comparison, with no tolerance. Anchors of 0 and 1 stretch, 0.5 and 0.5 do not, and a
	// rounding difference between two intended equals already counts as stretching.
	bool XAnchorsStretch() const { return AnchorData.AnchorMax.X != AnchorData.AnchorMin.X; }
	bool YAnchorsStretch() const { return AnchorData.AnchorMax.Y != AnchorData.AnchorMin.Y; }
	void RunRectCascade(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse, bool bByLayoutAnimation);
	// One function serves both axes, chosen by Axis, so the rules for keeping size and location
	// need to be maintained in a single place.
	void SetAnchorRange(int32 Axis, FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	void SetRenderValueCommon();
	// The flag is passed by reference so that one walk can report back to its starting point
	// whether something in the subtree changed. The caller sets it to false before the walk.
	void UpdateActiveRecursive(bool& bChanged);
	void UpdateVisibleRecursive(bool& bLayoutChanged, bool& bBecameInvisible);
	void UpdateRaycastableRecursive();
	void UpdateInteractableRecursive(bool& bLost);
	void MarkColorDirtyRecursive(bool bIncludeSelf);
	void FlowDirectionWalk();
	void OnAttachedToParent();
	bool DetachFromParent(bool bKeepWorldPosition);
	void RenumberChildren(bool bBroadcast, bool& bAnyChanged);
	// Counter is shared by reference through the walk, so numbering goes on from where the
	// previous subtree ended and no two widgets get the same index.
	void AssignFlattenHierarchyIndices(int32& Counter);
	void BroadcastDimensionEvents(bool bPivot, bool bWidth, bool bHeight);
	// The parameter type is declared by the class keyword in place, which is why it is missing
	// from the list of forward declarations.
	void StopSubObject(class UVessaWidgetSubObjectBehaviour* SubObject);
	void RemoveComponentEntry(int32 Index);

	uint32 HierarchyStateFlags = EVessaHierarchyState::ConstructionDefault;
	// Indexed by ERect. The zeros are placeholders, not measurements, because RectDirtyMask starts
	// with its six lowest bits set, as many as there are entries.
	mutable float RectCache[RectCount] = {0, 0, 0, 0, 0, 0};
	mutable uint32 RectDirtyMask = 0x3f;
	// Starts false, so a new widget's RelativeLocation is not yet taken as derived from its
	// anchors.
	bool bLocationFollowsAnchors = false;

	// One word for the render layer state and the pending transform notice. Change it through the
	// add and clear functions, since a plain assignment would drop the bits of the other users.
	uint32 RenderLayerFlags = 0;
	int32 RenderLayerRow = 0;
	uint64 LastRenderTransformChangeFrame = 0;
	int32 RenderTransformChangeStreak = 0;
	uint64 LastLayerPlacementFrame = 0;
	// A remembered answer with a stamp that tells when it was found. The weak pointer covers a
	// root that has been destroyed; the stamp is needed for one that is alive but no longer the
	// right root.
	TWeakObjectPtr<UVessaWidget> RenderLayerRoot;
	int64 RenderLayerRootStamp = 0;
	int64 SubtreeMovableStamp = 0;
	bool bSubtreeMovableInPlace = false;
	// Mutable because the world transform is brought up to date inside const functions, which also
	// have to reset this mark.
	mutable bool bSubtreeMarkedStale = false;
	// Starts false and is raised by NoteTransformListener. Binding directly to the public
	// OnTransformChangedEvent does not raise it, so a new kind of listener has to call that
	// function too.
	bool bHasTransformListeners = false;
	mutable bool bWorldTransformStale = false;
	bool bOwnTransformChanged = false;
	// A plain pointer unknown to the garbage collector: it neither keeps the canvas alive nor
	// turns null when the canvas dies. It may be used only after KeptRenderCanvasEpoch has been
	// found current.
	UVessaCanvas* KeptRenderCanvas = nullptr;
	int64 KeptRenderCanvasEpoch = 0;
	float LayoutScaleX = 1.f;
	float LayoutScaleY = 1.f;
	// Starts true, so the zero centre and radius below are not taken for real bounds. Whatever
	// moves or resizes the widget has to set it again.
	mutable bool bBoundsStale = true;
	FVector CachedBoundsCentre = FVector(0, 0, 0);
	double CachedBoundsRadius = 0.0;
	bool bHasRenderTransform = false;
	// Starts as identity with the stale flag false, which is consistent: a new widget has zero
	// location, no rotation and unit scale.
	mutable FTransform CachedWorldTransform = FTransform::Identity;
	TWeakObjectPtr<UVessaWidget> RootWidget;
	bool bReparenting = false;
	// Not a reflected property, so the tint is neither saved with the widget nor copied by
	// property duplication. It starts as opaque white, the value that leaves a multiplied colour
	// unchanged.
	FLinearColor ContentTint = FLinearColor(1, 1, 1, 1);
	EVessaWidgetClipping ClippingOverride = EVessaWidgetClipping::Inherit;
	TWeakObjectPtr<UObject> LayerGroup;
	// Borrowed from the owner, never deleted here. The mask has to stay at the same address while
	// the override is set, and the weak owner pointer is checked first because the mask is gone
	// once its owner is.
	const FVessaClipMask* ClipMaskOverride = nullptr;
	TWeakObjectPtr<UObject> ClipMaskOverrideOwner;
	// Shared ownership, because the canvas and other widgets may hold the same node. Resetting it
	// here releases just this widget's share.
	TSharedPtr<FVessaClipNode> ClipNode;
	bool bParked = false;
	// Cached for the hierarchy like the shear flag below. NeedsRenderMatrix tests both, so if
	// either is out of date the widget is drawn with the wrong kind of transform.
	bool bPerspectiveInHierarchy = false;
	bool bShearInHierarchy = false;
	bool bFlattenHierarchyDirty = true;
	// Layout bookkeeping of a tree whose world has no UI manager, owned by its top-most widget.
	TUniquePtr<FVessaLayoutQueue> OwnLayoutQueue;

	// These classes work on the private caches directly. A new rule about when a flag or pointer
	// is valid has to be followed in their code too.
	friend class UVessaUIBehaviour;
	friend class UVessaCanvas;
	friend class UVessaUIManagerWorldSubsystem;
};

// The types this class reflects references to, so that every file including it can describe them.
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaVisual.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Layout/VessaLayoutSelf.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
