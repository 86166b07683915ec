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
#include "Templates/UniquePtr.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Text.h"
#include "Math/Transform.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUIBehaviour;
class UVessaVisual;
class UVessaLayoutContainer;
class UVessaLayoutSelf;
class UVessaPanelSlot;
class UVessaCanvas;
class UVessaUIManagerWorldSubsystem;
class USceneComponent;
class APlayerController;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaWidgetVisibilityChangedEvent, EVessaWidgetVisibility, Visibility);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaWidgetFocusEvent, int32, UserIndex, int32, PointerId);

// The cached in-hierarchy state bits, lowest first.
namespace EVessaHierarchyState
{
enum Type : uint32
{
	CarriesCanvas = 1u << 0,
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
	void BeginDestroy() override;
	void PostDuplicate(bool bDuplicateForPIE) override;
	UWorld* GetWorld() const override;

	// Own virtual operations, in slot order ------------------------------------------------------
	virtual void OnWorldTransformChanged();
	virtual void OnChildAdded(UVessaWidget* Child);
	virtual void OnChildRemoved(UVessaWidget* Child);
	virtual void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas);
	virtual void MarkAllDirty();
	virtual void MarkAllDirtyForCanvas(UVessaCanvas* Canvas);
	virtual void MarkWidgetDirty(bool bRebuildDrawCalls);
	virtual UVessaWidget* GetTabNavigationEntry(bool bForward);
	virtual UVessaWidget* GetScrollableRedirect();
	virtual APlayerController* GetOwningPlayer() const;
	virtual void SetIsEnabled(bool bInIsEnabled);

	// Rectangle ----------------------------------------------------------------------------------
	const FVessaUIAnchorData& GetAnchorData() const { return AnchorData; }
	FVector2D GetPivot() const { return AnchorData.Pivot; }
	FVector2D GetAnchorMin() const { return AnchorData.AnchorMin; }
	FVector2D GetAnchorMax() const { return AnchorData.AnchorMax; }
	FVector2D GetAnchoredPosition() const { return AnchorData.AnchoredPosition; }
	FVector2D GetSizeDelta() const { return AnchorData.SizeDelta; }
	float GetHorizontalAnchoredPosition() const { return static_cast<float>(AnchorData.AnchoredPosition.X); }
	float GetVerticalAnchoredPosition() const { return static_cast<float>(AnchorData.AnchoredPosition.Y); }
	float GetWidth() const;
	float GetHeight() const;
	FVector2D GetSize() const { return FVector2D(GetWidth(), GetHeight()); }
	float GetAnchorOffsetLeft() const;
	float GetAnchorOffsetRight() const;
	float GetAnchorOffsetTop() const;
	float GetAnchorOffsetBottom() const;
	FMargin GetAnchorOffset() const;
	float GetLocalSpaceLeft() const;
	float GetLocalSpaceRight() const;
	float GetLocalSpaceTop() const;
	float GetLocalSpaceBottom() const;
	FVector2D GetLocalSpaceCenter() const;
	FVector2D GetLocalSpaceLeftBottomPoint() const;
	FVector2D GetLocalSpaceRightTopPoint() const;
	FVector2D GetDesiredSize() const;

	void SetAnchorData(const FVessaUIAnchorData& Value);
	void SetPivot(FVector2D Value);
	void SetAnchorMin(FVector2D Value);
	void SetAnchorMax(FVector2D Value);
	void SetAnchoredPosition(FVector2D Value);
	void SetSizeDelta(FVector2D Value);
	void SetHorizontalAnchoredPosition(float Value);
	void SetVerticalAnchoredPosition(float Value);
	void SetAnchoredPositionAndSizeDelta(FVector2D Position, FVector2D Size);
	void SetWidth(float Value);
	void SetHeight(float Value);
	void SetAnchorOffsetLeft(float Value);
	void SetAnchorOffsetRight(float Value);
	void SetAnchorOffsetTop(float Value);
	void SetAnchorOffsetBottom(float Value);
	void SetAnchorOffset(FMargin Value);
	void SetHorizontalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	void SetVerticalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	void SetHorizontalAndVerticalAnchorMinMax(FVector2D MinValue, FVector2D MaxValue, bool bKeepSize, bool bKeepRelativeLocation);
	void SetPositionAndSizeForLayoutAnimation(FVector2D Position, FVector2D Size);
	void SetPositionForLayoutAnimation(FVector2D Position);
	void SetSizeForLayoutAnimation(FVector2D Size);

	void OnRectChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse);
	void OnRectChangedByLayoutAnimation(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse);
	void UpdateLocationFromAnchors(bool& bOutYChanged, bool& bOutZChanged);
	void UpdateAnchoredPositionFromLocation();
	static void MarkLayoutDirty(UVessaWidget* Widget, bool bParentOnly);

	// Transforms ---------------------------------------------------------------------------------
	FVector GetRelativeLocation() const { return RelativeLocation; }
	FQuat GetRelativeRotation() const { return RelativeRotation; }
	FRotator GetRelativeRotationEuler() const { return RelativeRotationEuler; }
	FVector GetRelativeScale() const { return RelativeScale; }
	void SetRelativeLocation(FVector Value);
	void SetRelativeRotation(FQuat Value);
	void SetRelativeRotationEuler(FRotator Value);
	void SetRelativeScale(FVector Value);
	void SetRelativeLocationAndRotation(FVector InLocation, FQuat InRotation);
	const FTransform& GetWorldTransform() const;
	FVector GetWorldLocation() const { return GetWorldTransform().GetTranslation(); }
	FQuat GetWorldRotation() const { return GetWorldTransform().GetRotation(); }
	FVector GetWorldScale() const { return GetWorldTransform().GetScale3D(); }
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(FVector Value);
	void SetWorldRotation(FQuat Value);
	void SetWorldLocationAndRotation(FVector InLocation, FQuat InRotation);

	FVector GetRenderTranslation() const { return RenderTranslation; }
	FRotator GetRenderRotation() const { return RenderRotation; }
	FVector GetRenderScale() const { return RenderScale; }
	FVector2D GetRenderOffset() const { return FVector2D(RenderTranslation.Y, RenderTranslation.Z); }
	FVector2D GetRenderTransformPivot() const { return RenderTransformPivot; }
	FVector2D GetRenderShear() const { return RenderShear; }
	float GetRenderTransformAngle() const { return static_cast<float>(RenderRotation.Roll); }
	void SetRenderTranslation(FVector Value);
	void SetRenderRotation(FRotator Value);
	void SetRenderScale(FVector Value);
	void SetRenderOffset(FVector2D InOffset);
	void SetRenderTransformAngle(float InAngle);
	void SetRenderTransformPivot(FVector2D Value);
	void SetRenderShear(FVector2D Value);
	void ClearRenderTransform();
	bool HasRenderTransform() const { return bHasRenderTransform; }
	bool HasOwnRenderShear() const;
	bool HasShearApplied() const { return bShearInHierarchy; }
	bool GetPerspective() const { return bPerspective; }
	void SetPerspective(bool Value);
	float GetPerspectiveFieldOfView() const { return PerspectiveFieldOfView; }
	void SetPerspectiveFieldOfView(float Value);
	FVector2D GetPerspectiveOrigin() const { return PerspectiveOrigin; }
	void SetPerspectiveOrigin(FVector2D Value);
	float GetPerspectiveDistance() const;
	bool HasPerspectiveApplied() const { return bPerspectiveInHierarchy; }
	bool HasPerspectiveInHierarchy() const { return bPerspectiveInHierarchy; }
	bool HasInheritedPerspective() const;

	void SetLayoutScale(float X, float Y);
	FVector2D GetLayoutScale() const { return FVector2D(LayoutScaleX, LayoutScaleY); }
	FTransform GetRelativeTransform() const;
	FTransform GetLocalTransform() const;
	FTransform GetRenderTransform() const;
	void UpdateWorldTransform() const;
	FTransform ComputeWorldTransform() const;
	FTransform GetTransformToRootCanvas() const;
	void SetWorldTransformInternal(const FTransform& WorldTransform);
	void MarkTransformDirty(bool bUnused = true);
	void MarkSubtreeTransformStale();
	void FlushTransformNotices();
	bool IsSubtreeMovableInPlace();
	void UpdateHasRenderTransform();
	void UpdatePerspectiveInHierarchy();
	void UpdateShearInHierarchy();
	bool IsWorldTransformStale() const { return bWorldTransformStale; }
	bool IsTransformNoticePending() const { return bTransformNoticePending; }
	FTransformChanged& GetTransformChangedEvent();

	// State in hierarchy -------------------------------------------------------------------------
	void SetWidgetActive(bool Value);
	bool GetWidgetActive() const { return bWidgetActive; }
	bool GetWidgetActiveInHierarchy() const { return HasState(EVessaHierarchyState::ActiveInHierarchy); }
	void SetVisibility(EVessaWidgetVisibility Value);
	EVessaWidgetVisibility GetVisibility() const { return Visibility; }
	void SetShown(bool Value);
	bool GetShown() const { return Visibility != EVessaWidgetVisibility::Collapsed; }
	bool GetLayoutVisibleInHierarchy() const { return HasState(EVessaHierarchyState::LayoutVisibleInHierarchy); }
	bool GetRenderVisibleInHierarchy() const { return HasState(EVessaHierarchyState::RenderVisibleInHierarchy); }
	bool IsVisible() const { return GetRenderVisibleInHierarchy(); }
	bool GetHitTestVisibleInHierarchy() const { return HasState(EVessaHierarchyState::HitTestVisibleInHierarchy); }
	bool GetChildrenHitTestVisibleInHierarchy() const { return HasState(EVessaHierarchyState::ChildrenHitTestVisibleInHierarchy); }
	bool IsRendered() const;
	void SetInteractable(EVessaWidgetInteractableType Value);
	EVessaWidgetInteractableType GetInteractable() const { return Interactable; }
	bool GetInteractableInHierarchy() const { return HasState(EVessaHierarchyState::InteractableInHierarchy); }
	bool GetIsEnabled() const { return bIsEnabled; }
	bool GetIsEnabledInHierarchy() const { return HasState(EVessaHierarchyState::EnabledInHierarchy); }
	void SetRaycastable(EVessaWidgetRaycastableType Value);
	EVessaWidgetRaycastableType GetRaycastable() const { return Raycastable; }
	bool GetRaycastableInHierarchy() const { return HasState(EVessaHierarchyState::RaycastableInHierarchy); }
	void SetIgnoreLayout(bool Value);
	bool GetIgnoreLayout() const { return bIgnoreLayout; }
	void SetRenderOpacity(float Value);
	float GetRenderOpacity() const { return RenderOpacity; }
	float GetFinalRenderOpacity() const;
	void SetContentTint(FLinearColor Value);
	FLinearColor GetContentTint() const { return ContentTint; }
	FLinearColor GetInheritedContentTint() const;
	void SetPixelSnapping(EWidgetPixelSnapping Value);
	EWidgetPixelSnapping GetPixelSnapping() const { return PixelSnapping; }
	bool GetPixelSnappingInHierarchy() const;
	void SetFlowDirectionPreference(EVessaFlowDirectionPreference Value);
	EVessaFlowDirectionPreference GetFlowDirectionPreference() const { return FlowDirectionPreference; }
	EVessaFlowDirection GetResolvedFlowDirection() const;

	void UpdateActiveInHierarchy();
	void UpdateVisibleInHierarchy();
	void UpdateRaycastableInHierarchy();
	void UpdateInteractableInHierarchy();
	void SetParked(bool bInParked);
	bool IsParked() const { return bParked; }
	void SetCollapsedByLayout(bool bCollapsed);
	bool IsCollapsedByLayout() const { return HasState(EVessaHierarchyState::CollapsedByLayout); }
	void RefreshAllInHierarchyStates();
	void ReleaseFocusOfHiddenDescendants();
	void RefreshCultureFlowDirection();
	uint32 GetHierarchyStateFlags() const { return HierarchyStateFlags; }

	// Lifecycle ----------------------------------------------------------------------------------
	void DestroyWidget();
	void Awake();
	void Start();
	void Stop();
	void Unregister();
	EVessaWidgetLifecycleState GetLifecycleState() const { return LifecycleState; }
	bool IsAwakeOrStarted() const { return LifecycleState == EVessaWidgetLifecycleState::Awake || LifecycleState == EVessaWidgetLifecycleState::Started; }
	UVessaUIManagerWorldSubsystem* GetUIManager() const;
	// Registers a subtree with its world: wakes it, resolves its state and starts it when the
	// world's UI manager has begun play.
	static void RegisterHierarchy(UVessaWidget* Widget);

	// Render canvas and dirty marking ------------------------------------------------------------
	UVessaCanvas* GetRenderCanvas() const;
	UVessaCanvas* GetRenderCanvasKept();
	UVessaCanvas* GetRootCanvas() const;
	USceneComponent* GetAttachedRootSceneComponent() const;
	bool IsScreenSpaceOverlayUI() const;
	bool IsWorldSpaceUI() const;
	bool IsRenderTargetUI() const;
	bool IsInViewport() const;
	EVessaWidgetRenderLayer GetRenderLayerMode() const { return RenderLayer; }
	void SetRenderLayerMode(EVessaWidgetRenderLayer Value);
	void InvalidateLayoutAndVolatility();
	static void MarkLayoutForRebuild(UVessaWidget* InWidget);
	void ForceLayoutPrepass();
	static void RebuildLayoutImmediately(UVessaWidget* InWidget);
	void MarkAllDirtyRecursive();
	UVessaWidget* GetRenderLayerRoot();
	void OnCanvasComponentRegistered(UVessaCanvas* Canvas);
	void OnCanvasComponentUnregistered();
	void AssignRenderCanvasRecursive(UVessaCanvas* Canvas);
	bool GetWorldBoundingSphere(FVector& OutCentre, double& OutRadius);
	bool OwnsRenderLayer() const { return bOwnsRenderLayer; }
	// Set and cleared by the canvas that gives the widget a render layer of its own.
	void SetOwnsRenderLayer(bool bValue) { bOwnsRenderLayer = bValue; }
	bool CarriesCanvas() const { return HasState(EVessaHierarchyState::CarriesCanvas); }
	void UpdateVisualGeometry();
	void ApplyLayout();
	UVessaCanvas* GetCanvasComponent() const;
	static UVessaCanvas* FindCanvasInParents(const UVessaWidget* Widget, bool bIncludeSelf);
	FVessaLayoutQueue& GetLayoutQueue();
	void NotifyDimensionsChanged(bool bPivot, bool bWidth, bool bHeight);

	// Hierarchy ----------------------------------------------------------------------------------
	void SetParent(UVessaWidget* InParent, bool InKeepWorldPosition = false, int32 InSiblingIndex = -1) { TrySetParent(InParent, InKeepWorldPosition, InSiblingIndex); }
	bool TrySetParent(UVessaWidget* InParent, bool InKeepWorldPosition = false, int32 InSiblingIndex = -1);
	UVessaPanelSlot* AddChild(UVessaWidget* InChild, int32 InSiblingIndex = -1);
	bool RemoveChild(UVessaWidget* InChild);
	bool RemoveChildAt(int32 InIndex);
	bool RemoveFromParent();
	void SetSiblingIndex(int32 Value);
	void SetSiblingIndexWithoutMove(int32 Value);
	void SetAsFirstSibling();
	void SetAsLastSibling();
	int32 GetSiblingIndex() const { return SiblingIndex; }
	UVessaWidget* GetParent() const { return Parent.Get(); }
	UVessaWidget* GetRootWidgetInHierarchy() const { return RootWidget.Get(); }
	TArray<UVessaWidget*> GetChildren();
	int32 GetChildrenCount() const { return Children.Num(); }
	UVessaWidget* GetChildByIndex(int32 Index);
	int32 GetChildIndex(const UVessaWidget* InChild);
	bool HasAnyChildren() const;
	bool HasChild(const UVessaWidget* InChild) const;
	bool IsChildOf(const UVessaWidget* InTarget) const;
	bool DestroyChild(UVessaWidget* InChild);
	void DestroyAllChildren();
	bool CanAcceptChild(UVessaWidget* InChild) const;
	bool CanAcceptAdditionalChildren(int32 AdditionalChildCount) const;
	int32 GetMaxChildrenCapacity() const;
	bool HasPanelSlots() const;
	UVessaWidget* FindChildByDisplayName(const FString& InName, bool IncludeChildren = false) const;
	TArray<UVessaWidget*> FindChildArrayByDisplayName(const FString& InName, bool IncludeChildren = false);
	FString GetPathDisplayName(const UObject* StopOuter = nullptr) const;
	int32 GetFlattenHierarchyIndex();
	const FString& GetDisplayName() const { return DisplayName; }
	void SetDisplayName(const FString& InName) { DisplayName = InName; }
	void AddTag(FName InTag);
	bool HasTag(FName InTag) const;
	bool RemoveTag(FName InTag);
	const TArray<FName>& GetTags() const { return Tags; }
	bool ReorderChildren(const TArray<UVessaWidget*>& NewOrder);

	void SetParentBeforeAwake(UVessaWidget* NewParent);
	void ApplySiblingIndex();
	void CompactChildren();
	void EnsureChildrenSorted();
	void UpdateRenderCanvasRecursive(UVessaCanvas* Canvas, UVessaWidget* Root);
	void SetRenderCanvas(UVessaCanvas* NewCanvas);
	void SetRootWidget(UVessaWidget* Root);
	void MarkHierarchyDirty();
	bool CanAcceptChildren(const TArray<UVessaWidget*>& Candidates) const;
	void RefreshChildPanelSlot(UVessaWidget* Child, bool bForceCapture);
	bool EnsureChildPanelSlot(UVessaWidget* Child, bool bForceCapture);
	void ReleasePanelSlot();
	void CollectDescendants(TArray<UVessaWidget*>& Out, bool bIncludeSelf);
	void RelinkChildrenRecursive();
	static UVessaWidget* DuplicateSubtree(UObject* NewOuter, UVessaWidget* Source);
	// The copy step of DuplicateSubtree: a copy starts without children, parent or identity.
	void ResetForDuplicate();
	void AppendChildForDuplicate(UVessaWidget* Child);

	// Components and sub-objects -----------------------------------------------------------------
	UVessaUIBehaviour* AddComponent(TSubclassOf<UVessaUIBehaviour> ComponentClass);
	template <typename T>
	T* AddComponent() { return static_cast<T*>(AddComponentInternal(T::StaticClass(), nullptr)); }
	UVessaUIBehaviour* AddComponentInternal(UClass* ComponentClass, UObject* Template);
	void RemoveComponent(UVessaUIBehaviour* Component);
	void MoveComponentToIndex(UVessaUIBehaviour* Component, int32 NewIndex);
	UVessaUIBehaviour* GetComponent(UClass* ComponentClass) const;
	template <typename T>
	T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticClass())); }
	TArray<UVessaUIBehaviour*> GetComponents(UClass* ComponentClass) const;
	UVessaUIBehaviour* GetComponentByInterface(UClass* InterfaceClass) const;
	TArray<UVessaUIBehaviour*> GetAllComponents() const;
	UVessaCanvas* AddCanvasComponent();
	UVessaVisual* GetVisual() const { return Visual; }
	UVessaLayoutContainer* GetLayoutContainer() const { return LayoutContainer; }
	UVessaLayoutSelf* GetLayoutSelf() const { return LayoutSelf; }
	UVessaPanelSlot* GetPanelSlot() const { return PanelSlot; }
	UVessaVisual* CreateNewVisual(UClass* VisualClass);
	UVessaLayoutContainer* CreateNewLayoutContainer(UClass* Class);
	UVessaLayoutSelf* CreateNewLayoutSelf(UClass* Class);
	UVessaPanelSlot* CreateNewPanelSlot(UClass* SlotClass);
	void RemoveVisual();
	void RemoveLayoutContainer();
	void RemoveLayoutSelf();
	void RemovePanelSlot() { ReleasePanelSlot(); }
	bool SyncRequiredComponents(UVessaLayoutContainer* OldContainer, UVessaLayoutContainer* NewContainer);

	// Identity -----------------------------------------------------------------------------------
	const FGuid& GetWidgetGuid() const { return WidgetGuid; }
	void SetWidgetGuid(const FGuid& Value) { WidgetGuid = Value; }

	// Native events, in declaration order.
	FActiveInHierarchyChanged OnActiveInHierarchyChangedEvent;
	FTransformChanged OnTransformChangedEvent;
	FDimensionsChanged OnDimensionsChangedEvent;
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
	UPROPERTY(RelativeRotation, CPF_Edit, &ThisClass::GetRelativeRotation, &ThisClass::SetRelativeRotation)
	FQuat RelativeRotation = FQuat::Identity;
	UPROPERTY(RelativeRotationEuler, CPF_Edit | CPF_Transient, &ThisClass::GetRelativeRotationEuler, &ThisClass::SetRelativeRotationEuler)
	FRotator RelativeRotationEuler = FRotator(0, 0, 0);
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
	UPROPERTY(RenderLayer, CPF_Edit)
	EVessaWidgetRenderLayer RenderLayer = EVessaWidgetRenderLayer::Auto;
	UPROPERTY(RenderCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> RenderCanvas;
	UPROPERTY(bPerspective, CPF_Edit, &ThisClass::GetPerspective, &ThisClass::SetPerspective)
	bool bPerspective = false;
	UPROPERTY(PerspectiveFieldOfView, CPF_Edit, &ThisClass::GetPerspectiveFieldOfView, &ThisClass::SetPerspectiveFieldOfView)
	float PerspectiveFieldOfView = 60.f;
	UPROPERTY(PerspectiveOrigin, CPF_Edit, &ThisClass::GetPerspectiveOrigin, &ThisClass::SetPerspectiveOrigin)
	FVector2D PerspectiveOrigin = FVector2D(0.5, 0.5);
	UPROPERTY(Components, CPF_Instanced)
	TArray<TObjectPtr<UVessaUIBehaviour>> Components;
	UPROPERTY(Parent, CPF_Transient | CPF_DuplicateTransient)
	TWeakObjectPtr<UVessaWidget> Parent;
	UPROPERTY(Children, CPF_Instanced)
	TArray<TObjectPtr<UVessaWidget>> Children;
	UPROPERTY(WidgetGuid)
	FGuid WidgetGuid;
	UPROPERTY(AnchorData, CPF_Edit, &ThisClass::GetAnchorDataValue, &ThisClass::SetAnchorData)
	FVessaUIAnchorData AnchorData;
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
	UPROPERTY(Shown, CPF_Transient, &ThisClass::GetShown, &ThisClass::SetShown)
	bool Shown = true;
	UPROPERTY(PixelSnapping, CPF_Edit, &ThisClass::GetPixelSnapping, &ThisClass::SetPixelSnapping)
	EWidgetPixelSnapping PixelSnapping = EWidgetPixelSnapping::Inherit;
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
	UPROPERTY(Visual, CPF_Instanced, &ThisClass::GetVisual)
	TObjectPtr<UVessaVisual> Visual;
	UPROPERTY(LayoutContainer, CPF_Instanced, &ThisClass::GetLayoutContainer)
	TObjectPtr<UVessaLayoutContainer> LayoutContainer;
	UPROPERTY(LayoutSelf, CPF_Instanced, &ThisClass::GetLayoutSelf)
	TObjectPtr<UVessaLayoutSelf> LayoutSelf;
	UPROPERTY(PanelSlot, CPF_Instanced, &ThisClass::GetPanelSlot)
	TObjectPtr<UVessaPanelSlot> PanelSlot;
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
	UPROPERTY(SiblingIndex)
	int32 SiblingIndex = -1;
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
	EVessaWidgetClipping GetClipping() const { return Clipping; }
	void SetClipping(EVessaWidgetClipping Value) { Clipping = Value; }
	FVector4f GetClippingCornerRadius() const { return ClippingCornerRadius; }
	void SetClippingCornerRadius(FVector4f Value) { ClippingCornerRadius = Value; }
	FMargin GetClippingMargin() const { return ClippingMargin; }
	void SetClippingMargin(FMargin Value) { ClippingMargin = Value; }
	FVessaClipMask GetClipMask() const { return ClipMask; }
	void SetClipMask(FVessaClipMask Value) { ClipMask = Value; }
	bool GetClipToBelow() const { return bClipToBelow; }
	void SetClipToBelow(bool Value) { bClipToBelow = Value; }
	void SetIsEnabledValue(bool Value) { SetIsEnabled(Value); }
	bool GetRestrictNavigationArea() const { return bRestrictNavigationArea; }
	void SetRestrictNavigationArea(bool Value) { bRestrictNavigationArea = Value; }
	EVessaUINavigationBoundaryRule GetNavigationBoundaryRule() const { return NavigationBoundaryRule; }
	void SetNavigationBoundaryRule(EVessaUINavigationBoundaryRule Value) { NavigationBoundaryRule = Value; }
	bool GetIsFocusable() const { return bIsFocusable; }
	void SetIsFocusable(bool Value) { bIsFocusable = Value; }
	bool GetIsTabStop() const { return bIsTabStop; }
	void SetIsTabStop(bool Value) { bIsTabStop = Value; }
	int32 GetTabIndex() const { return TabIndex; }
	void SetTabIndex(int32 Value) { TabIndex = Value; }
	EVessaWidgetTabNavigation GetTabNavigation() const { return TabNavigation; }
	void SetTabNavigation(EVessaWidgetTabNavigation Value) { TabNavigation = Value; }
	EMouseCursor GetCursor() const { return Cursor; }
	void SetCursor(EMouseCursor Value) { Cursor = Value; }
	FText GetToolTipText() const { return ToolTipText; }
	void SetToolTipText(FText Value) { ToolTipText = Value; }
	TSubclassOf<UVessaWidget> GetToolTipWidgetClass() const { return ToolTipWidgetClass; }
	void SetToolTipWidgetClass(TSubclassOf<UVessaWidget> Value) { ToolTipWidgetClass = Value; }
	EVessaAccessibleBehavior GetAccessibleBehavior() const { return AccessibleBehavior; }
	void SetAccessibleBehavior(EVessaAccessibleBehavior Value) { AccessibleBehavior = Value; }
	FText GetAccessibleText() const { return AccessibleText; }
	void SetAccessibleText(FText Value) { AccessibleText = Value; }
	FText GetAccessibleSummaryText() const { return AccessibleSummaryText; }
	void SetAccessibleSummaryText(FText Value) { AccessibleSummaryText = Value; }

	// Clipping marks; the clip chain itself is built by the canvas.
	void MarkClipDirty(bool bChain);
	void RefreshChildrenClip();
	// Moves focus away from this widget for one user.
	void ClearFocus(int32 UserIndex, int32 PointerId);

private:
	enum ERect : int32 { RectWidth, RectHeight, RectLeft, RectRight, RectTop, RectBottom, RectCount };

	bool HasState(uint32 Bit) const { return (HierarchyStateFlags & Bit) != 0; }
	void SetState(uint32 Bit, bool bValue) { HierarchyStateFlags = bValue ? (HierarchyStateFlags | Bit) : (HierarchyStateFlags & ~Bit); }
	UVessaWidget* GetLiveParent() const;
	UVessaUIManagerWorldSubsystem* GetWorldUIManager() const;
	void CopyRectCacheToAnimatable() const;
	void MarkRectDirty(uint32 Mask) { RectDirtyMask |= Mask; }
	bool XAnchorsStretch() const { return AnchorData.AnchorMax.X != AnchorData.AnchorMin.X; }
	bool YAnchorsStretch() const { return AnchorData.AnchorMax.Y != AnchorData.AnchorMin.Y; }
	void RunRectCascade(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse, bool bByLayoutAnimation);
	void SetAnchorRange(int32 Axis, FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation);
	void SetRenderValueCommon();
	void UpdateActiveRecursive(bool& bChanged);
	void UpdateVisibleRecursive(bool& bLayoutChanged, bool& bBecameInvisible);
	void UpdateRaycastableRecursive();
	void UpdateInteractableRecursive(bool& bLost);
	void MarkColorDirtyRecursive(bool bIncludeSelf);
	void FlowDirectionWalk();
	void OnAttachedToParent();
	bool DetachFromParent(bool bKeepWorldPosition);
	void RenumberChildren(bool bBroadcast, bool& bAnyChanged);
	void AssignFlattenHierarchyIndices(int32& Counter);
	void BroadcastDimensionEvents(bool bPivot, bool bWidth, bool bHeight);
	void StopSubObject(class UVessaWidgetSubObjectBehaviour* SubObject);
	void RemoveComponentEntry(int32 Index);

	uint32 HierarchyStateFlags = EVessaHierarchyState::ConstructionDefault;
	mutable float RectCache[RectCount] = {0, 0, 0, 0, 0, 0};
	mutable uint32 RectDirtyMask = 0x3f;
	bool bLocationFollowsAnchors = false;

	bool bOwnsRenderLayer = false;
	TWeakObjectPtr<UVessaWidget> RenderLayerRoot;
	int64 RenderLayerRootStamp = 0;
	int64 SubtreeMovableStamp = 0;
	bool bSubtreeMovableInPlace = false;
	mutable bool bSubtreeMarkedStale = false;
	bool bHasTransformListeners = false;
	mutable bool bWorldTransformStale = false;
	bool bTransformNoticePending = false;
	bool bOwnTransformChanged = false;
	UVessaCanvas* KeptRenderCanvas = nullptr;
	int64 KeptRenderCanvasEpoch = 0;
	float LayoutScaleX = 1.f;
	float LayoutScaleY = 1.f;
	mutable bool bBoundsStale = true;
	FVector CachedBoundsCentre = FVector(0, 0, 0);
	double CachedBoundsRadius = 0.0;
	bool bHasRenderTransform = false;
	mutable FTransform CachedWorldTransform = FTransform::Identity;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> OwningUIManager;
	TWeakObjectPtr<UVessaWidget> RootWidget;
	bool bChildrenUnsorted = true;
	bool bReparenting = false;
	FLinearColor ContentTint = FLinearColor(1, 1, 1, 1);
	EVessaWidgetClipping ClippingOverride = EVessaWidgetClipping::Inherit;
	EVessaWidgetLifecycleState LifecycleState = EVessaWidgetLifecycleState::None;
	bool bParked = false;
	bool bPerspectiveInHierarchy = false;
	bool bShearInHierarchy = false;
	bool bFlattenHierarchyDirty = true;
	// Layout bookkeeping of a tree whose world has no UI manager, owned by its top-most widget.
	TUniquePtr<FVessaLayoutQueue> OwnLayoutQueue;

	friend class UVessaUIBehaviour;
	friend class UVessaCanvas;
};

// The types this class reflects references to, so that every file including it can describe them.
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaVisual.h"
#include "Core/Layout/VessaLayoutContainer.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
