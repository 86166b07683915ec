#pragma once
// UVessaUserWidget: a widget whose content is a widget-tree asset stored in its class. It
// instantiates that tree under itself when initialised, fills its member variables with the
// tree's widgets, takes the content an outer tree puts into its named slots and is owned by a
// player: widgets below it answer GetOwningPlayer with its owner.
#include "CoreMinimal.h"
#include "Animation/VessaUIAnimationTypes.h"
#include "Animation/VessaWidgetAnimationPlayer.h"
#include "Core/VessaWidget.h"
#include "Engine/DataTable.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaGestureEventData.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaPointerEventData.h"
#include "Event/VessaUIEventTypes.h"
#include "Event/VessaUIInputTypes.h"
#include "Core/VessaUICultureChangedInterface.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Library/VessaFieldNotifyDelegates.h"
#include "UObject/FieldNotification.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaWidgetBindings.h"
#include "UserWidget/VessaWidgetTree.h"
#include <functional>
#include <vector>

class APawn;
class UWorld;
#include "Sound/SoundBase.h"
class UVessaWidgetGeneratedClass;
class UVessaUserWidgetEventBridge;
class UVessaPointerEventData;
class UVessaGestureEventData;
class UVessaKeyEventData;
class UVessaDragDropOperation;
class UVessaViewModelSubsystem;

class UVessaUserWidget : public UVessaWidget, public INotifyFieldValueChanged, public IVessaUICultureChangedInterface
{
	UCLASS_BODY(UVessaUserWidget, UVessaWidget, VessaGUI)
	IMPLEMENTS_INTERFACE(INotifyFieldValueChanged)
	IMPLEMENTS_INTERFACE(IVessaUICultureChangedInterface)

public:
	UVessaUserWidget();

	// Creation ----------------------------------------------------------------------------------
	using FSetupCallback = std::function<void(UVessaUserWidget*)>;
	// Creates, initialises, attaches (when Parent is live), sets up and registers a widget of
	// the class for the world; none for a dead world or a class that is not a live, concrete
	// user widget class.
	static UVessaUserWidget* CreateWidgetInstance(UWorld* World, UClass* Class, UVessaWidget* Parent = nullptr,
		const FSetupCallback& Setup = nullptr);
	// The same inside an owner that has a world: the widget is the root of a new tree made in
	// the owner, handed back through OutTree.
	static UVessaUserWidget* CreateWidgetInstance(UObject* Owner, UClass* Class, UVessaWidgetTree*& OutTree,
		const FSetupCallback& Setup = nullptr);
	// A widget in a new tree, neither initialised nor registered.
	static UVessaUserWidget* CreateWidget(UWorld* World, UClass* Class);
	// Initialises and registers a widget made by CreateWidget; none when it was already built,
	// is awake or has a parent.
	static UVessaUserWidget* FinishDeferredBuild(UVessaUserWidget* Widget);
	// A registered copy of the source's subtree; the copied user widgets are initialised from
	// their copied roots.
	static UVessaWidget* CloneWidget(UObject* Outer, UVessaWidget* Source, UVessaWidget* NewParent = nullptr);

	// Initialisation ----------------------------------------------------------------------------
	// From the tree the class hierarchy holds.
	void Initialize();
	void Initialize(UVessaWidgetTree* ArchetypeTree);
	// For a copy whose tree root was copied with the rest of the hierarchy.
	void InitializeWithRoot(UVessaWidget* Root);
	// Duplicates the archetype tree into the widget, repairs its references into the archetype
	// and fills the widget's member variables.
	static void InstantiateWidgetTree(UVessaUserWidget* Widget, UClass* Class, UVessaWidgetTree* ArchetypeTree);

	// The widget-variable name → the widget and its behaviour components at instantiation.
	struct FBehaviourTargets
	{
		TWeakObjectPtr<UVessaWidget> Widget;
		TArray<TWeakObjectPtr<UVessaUIBehaviour>> Components;
	};
	// Records every widget that a Behaviour-targeted property or event binding of the class
	// chain names.
	void RecordBindingComponentLists(const TArray<UVessaWidget*>& Widgets);
	const TMap<FName, FBehaviourTargets>& GetBehaviourTargets() const { return BehaviourTargets; }

	// Tree and slots ----------------------------------------------------------------------------
	UFUNCTION(GetWidgetTree, FUNC_BlueprintCallable)
	UVessaWidgetTree* GetWidgetTree() const { return WidgetTree; }
	UFUNCTION(GetContentRoot, FUNC_BlueprintCallable)
	UVessaWidget* GetContentRoot() const;
	UFUNCTION(GetWidgetFromName, FUNC_BlueprintCallable, "InVariableName")
	UVessaWidget* GetWidgetFromName(FName InVariableName) const;
	UFUNCTION(GetWidgetsByTag, FUNC_BlueprintCallable, "InTag")
	TArray<UVessaWidget*> GetWidgetsByTag(FName InTag) const;
	UFUNCTION(FindSlotWidget, FUNC_BlueprintCallable, "InSlotName")
	UVessaWidget* FindSlotWidget(FName InSlotName) const;
	UFUNCTION(GetContentForNamedSlot, FUNC_BlueprintCallable, "InSlotName")
	UVessaWidget* GetContentForNamedSlot(FName InSlotName) const;
	UFUNCTION(SetContentForNamedSlot, FUNC_BlueprintCallable, "InSlotName", "InContent")
	bool SetContentForNamedSlot(FName InSlotName, UVessaWidget* InContent);
	UFUNCTION(K2_GetDeclaredSlotNames, FUNC_BlueprintCallable)
	TArray<FName> K2_GetDeclaredSlotNames() const;
	UFUNCTION(GetNativeSlotNames, FUNC_BlueprintCallable)
	virtual TArray<FName> GetNativeSlotNames() const { return {}; }
	UFUNCTION(GetDefaultSlotName, FUNC_BlueprintCallable)
	virtual FName GetDefaultSlotName() const;
	const TMap<FName, TObjectPtr<UVessaWidget>>& GetNamedSlotContent() const { return NamedSlotContent; }

	// Placement ---------------------------------------------------------------------------------
	UFUNCTION(GetScreenSpaceRect, FUNC_BlueprintCallable)
	FBox2D GetScreenSpaceRect() const;
	UFUNCTION(GetLocalSize, FUNC_BlueprintCallable)
	FVector2D GetLocalSize() const { return FVector2D(GetWidth(), GetHeight()); }

	// Viewport ----------------------------------------------------------------------------------
	// Puts a widget without a parent on the screen through the world's screen UI, or re-sorts
	// it when it is there already.
	UFUNCTION(AddToViewport, FUNC_BlueprintCallable, "ZOrder")
	void AddToViewport(int32 ZOrder);
	// False without an owning player; otherwise whether the widget is on the screen afterwards.
	UFUNCTION(AddToPlayerScreen, FUNC_BlueprintCallable, "ZOrder")
	bool AddToPlayerScreen(int32 ZOrder);
	// The placement setters keep the page from being stretched over the screen again.
	UFUNCTION(SetPositionInViewport, FUNC_BlueprintCallable, "InPosition")
	void SetPositionInViewport(FVector2D InPosition);
	UFUNCTION(SetDesiredSizeInViewport, FUNC_BlueprintCallable, "InSize")
	void SetDesiredSizeInViewport(FVector2D InSize);
	UFUNCTION(SetAnchorsInViewport, FUNC_BlueprintCallable, "InAnchorMin", "InAnchorMax")
	void SetAnchorsInViewport(FVector2D InAnchorMin, FVector2D InAnchorMax);
	UFUNCTION(SetAlignmentInViewport, FUNC_BlueprintCallable, "InAlignment")
	void SetAlignmentInViewport(FVector2D InAlignment);
	// Back to the default placement: stretched over the screen.
	UFUNCTION(ClearPlacementInViewport, FUNC_BlueprintCallable)
	void ClearPlacementInViewport();

	// Owner -------------------------------------------------------------------------------------
	// The owner set with SetOwningPlayer while it is live, else the default rule.
	APlayerController* GetOwningPlayer() const override;
	UFUNCTION(SetOwningPlayer, FUNC_BlueprintCallable, "InPlayerController")
	void SetOwningPlayer(APlayerController* InPlayerController) { OwningPlayer = InPlayerController; }
	// What SetOwningPlayer stored, without the default rule; null once it is gone.
	APlayerController* GetStoredOwningPlayer() const { return OwningPlayer.Get(); }
	UFUNCTION(GetOwningPlayerPawn, FUNC_BlueprintCallable)
	APawn* GetOwningPlayerPawn() const;

	// Input actions -----------------------------------------------------------------------------
	UFUNCTION(ListenForInputAction, FUNC_BlueprintCallable, "InAction", "InCallback", "bDisplayInActionBar")
	FVessaUIActionHandle ListenForInputAction(FDataTableRowHandle InAction, FVessaUIActionExecutedDelegate InCallback, bool bDisplayInActionBar);
	UFUNCTION(StopListeningForInputAction, FUNC_BlueprintCallable, "InHandle")
	void StopListeningForInputAction(FVessaUIActionHandle InHandle);
	UFUNCTION(StopListeningForAllInputActions, FUNC_BlueprintCallable)
	void StopListeningForAllInputActions();
	UFUNCTION(IsListeningForInputAction, FUNC_BlueprintCallable, "InHandle")
	bool IsListeningForInputAction(FVessaUIActionHandle InHandle) const;

	// Switches ----------------------------------------------------------------------------------
	UFUNCTION(SetWantsTick, FUNC_BlueprintCallable, "Value")
	void SetWantsTick(bool Value);
	UFUNCTION(GetWantsTick, FUNC_BlueprintCallable)
	bool GetWantsTick() const { return bWantsTick; }
	UFUNCTION(SetAllowEventBubbleUp, FUNC_BlueprintCallable, "Value")
	void SetAllowEventBubbleUp(bool Value) { bAllowEventBubbleUp = Value; }
	UFUNCTION(GetAllowEventBubbleUp, FUNC_BlueprintCallable)
	bool GetAllowEventBubbleUp() const { return bAllowEventBubbleUp; }
	UFUNCTION(SetCanNavigateHere, FUNC_BlueprintCallable, "Value")
	void SetCanNavigateHere(bool Value) { bCanNavigateHere = Value; }
	UFUNCTION(GetCanNavigateHere, FUNC_BlueprintCallable)
	bool GetCanNavigateHere() const { return bCanNavigateHere; }
	UFUNCTION(IsInitialized, FUNC_BlueprintCallable)
	bool IsInitialized() const { return (StateFlags & StateInitialized) != 0; }
	UFUNCTION(IsConstructed, FUNC_BlueprintCallable)
	bool IsConstructed() const { return (StateFlags & StateConstructed) != 0; }
	UFUNCTION(IsDesignTime, FUNC_BlueprintCallable)
	bool IsDesignTime() const;
	UFUNCTION(PlaySound, FUNC_BlueprintCallable, "InSound", "InVolumeMultiplier=1.000000", "InPitchMultiplier=1.000000")
	void PlaySound(USoundBase* InSound, float InVolumeMultiplier = 1.f, float InPitchMultiplier = 1.f);

	// The user widget the widget belongs to: its nearest user-widget ancestor, else the user
	// widget whose tree holds it.
	static UVessaUserWidget* FindParentUserWidget(const UVessaWidget* Widget);

	// Bindings ----------------------------------------------------------------------------------
	UFUNCTION(EvaluatePropertyBindings, FUNC_BlueprintCallable)
	void EvaluatePropertyBindings();
	UFUNCTION(RefreshEachBindings, FUNC_BlueprintCallable)
	void RefreshEachBindings();
	// The UI manager's per-frame step: the polled records, in list order.
	void EvaluatePolledBindings();
	const TArray<FVessaResolvedPropertyBinding>& GetResolvedPropertyBindings() const { return ResolvedBindings; }
	int32 GetPolledBindingCount() const { return PolledBindingCount; }
	const TArray<TObjectPtr<UObject>>& GetEachAdapters() const { return EachAdapters; }

	// View models -------------------------------------------------------------------------------
	// The live object in the member of a view-model slot the class declares.
	UFUNCTION(GetViewModel, FUNC_BlueprintCallable, "Name")
	UObject* GetViewModel(FName Name) const;
	// Stores the view model in the slot's member, always announcing it; false for a slot the
	// class does not declare or an object of the wrong class. Following a parent's or the
	// registry's view model stops for that slot.
	UFUNCTION(SetViewModel, FUNC_BlueprintCallable, "Name", "ViewModel")
	bool SetViewModel(FName Name, UObject* ViewModel);
	bool SetViewModelInternal(FName Name, UObject* Object, bool bForce);
	void ResolveViewModelSlots(bool bReinit);

	// Field notification ------------------------------------------------------------------------
	// The fields are the field-notify properties the widget's script classes declare.
	FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) override;
	bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) override;
	int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) override;
	int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) override;
	const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const override;
	void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) override;
	UFUNCTION(K2_AddFieldValueChangedDelegate, FUNC_BlueprintCallable, "FieldId", "Delegate")
	void K2_AddFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate);
	UFUNCTION(K2_RemoveFieldValueChangedDelegate, FUNC_BlueprintCallable, "FieldId", "Delegate")
	void K2_RemoveFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate);
	UFUNCTION(K2_BroadcastFieldValueChanged, FUNC_BlueprintCallable, "FieldId")
	void K2_BroadcastFieldValueChanged(FFieldNotificationId FieldId);
	// Broadcasts the field of that name when it is one of the widget's fields.
	void BroadcastFieldValueChangedByName(FName FieldName);

	// Culture: re-lays out what follows the culture's flow direction.
	void OnCultureChanged_Implementation() override;

	UFUNCTION(HandleFocusReceivedBroadcast, FUNC_BlueprintCallable, "UserIndex", "PointerId")
	void HandleFocusReceivedBroadcast(int32 UserIndex, int32 PointerId);
	UFUNCTION(HandleFocusLostBroadcast, FUNC_BlueprintCallable, "UserIndex", "PointerId")
	void HandleFocusLostBroadcast(int32 UserIndex, int32 PointerId);

	// Lifecycle handlers: each raises the blueprint event of the same meaning.
	virtual void NativeOnInitialized();
	virtual void NativeOnSlotContentAttached();
	virtual void NativeConstruct();
	virtual void NativeDestruct();
	virtual void NativeOnEnable();
	virtual void NativeOnDisable();
	virtual void NativeTick(float DeltaTime);
	virtual bool NativeOnPointerEnter(UVessaPointerEventData* EventData);
	virtual bool NativeOnPointerExit(UVessaPointerEventData* EventData);
	virtual bool NativeOnPointerDown(UVessaPointerEventData* EventData);
	virtual bool NativeOnPointerUp(UVessaPointerEventData* EventData);
	virtual bool NativeOnPointerClick(UVessaPointerEventData* EventData);
	virtual bool NativeOnBeginDrag(UVessaPointerEventData* EventData);
	virtual bool NativeOnDrag(UVessaPointerEventData* EventData);
	// Also reports a drag whose drop nobody handled as cancelled.
	virtual bool NativeOnEndDrag(UVessaPointerEventData* EventData);
	virtual bool NativeOnDrop(UVessaPointerEventData* EventData);
	virtual bool NativeOnMouseWheel(UVessaPointerEventData* EventData);
	virtual bool NativeOnDoubleClick(UVessaPointerEventData* EventData);
	virtual bool NativeOnLongPress(UVessaPointerEventData* EventData);
	virtual bool NativeOnPinch(UVessaGestureEventData* EventData);
	virtual bool NativeOnSwipe(UVessaGestureEventData* EventData);
	virtual void NativeOnMouseMove(UVessaPointerEventData* EventData);
	virtual void NativeOnDragEnter(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation);
	virtual void NativeOnDragOver(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation);
	virtual void NativeOnDragLeave(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation);
	virtual void NativeOnDragCancelled(UVessaDragDropOperation* Operation);
	virtual bool NativeOnKeyDown(UVessaKeyEventData* EventData);
	virtual bool NativeOnKeyUp(UVessaKeyEventData* EventData);
	virtual bool NativeOnKeyChar(UVessaKeyEventData* EventData);
	virtual bool NativeOnAnalogValueChanged(UVessaKeyEventData* EventData);
	virtual void NativeOnFocusReceived(int32 UserIndex, int32 PointerId);
	virtual void NativeOnFocusLost(int32 UserIndex, int32 PointerId);
	virtual UVessaWidget* NativeOnNavigate(EVessaUINavigationDirection Direction);
	// The widget's event bridge among its components, or none.
	UVessaUserWidgetEventBridge* GetEventBridge() const;

	UEVENT(PreConstruct, "bIsDesignTime")
	virtual void PreConstruct_Implementation(bool bIsDesignTime) { (void)bIsDesignTime; }
	UEVENT(OnInitialized)
	virtual void OnInitialized_Implementation() {}
	UEVENT(OnConstruct)
	virtual void OnConstruct_Implementation() {}
	UEVENT(OnDestruct)
	virtual void OnDestruct_Implementation() {}
	UEVENT(OnSlotContentAttached)
	virtual void OnSlotContentAttached_Implementation() {}
	UEVENT(OnEnable)
	virtual void OnEnable_Implementation() {}
	UEVENT(OnDisable)
	virtual void OnDisable_Implementation() {}
	UEVENT(OnTick, "DeltaTime")
	virtual void OnTick_Implementation(float DeltaTime) { (void)DeltaTime; }
#define VESSA_USER_WIDGET_POINTER_EVENT(Name) \
	UEVENT(Name, "EventData") \
	virtual void Name##_Implementation(UVessaPointerEventData* EventData) { (void)EventData; }
	VESSA_USER_WIDGET_POINTER_EVENT(OnPointerEnter)
	VESSA_USER_WIDGET_POINTER_EVENT(OnPointerExit)
	VESSA_USER_WIDGET_POINTER_EVENT(OnPointerDown)
	VESSA_USER_WIDGET_POINTER_EVENT(OnPointerUp)
	VESSA_USER_WIDGET_POINTER_EVENT(OnPointerClick)
	VESSA_USER_WIDGET_POINTER_EVENT(OnBeginDrag)
	VESSA_USER_WIDGET_POINTER_EVENT(OnDrag)
	VESSA_USER_WIDGET_POINTER_EVENT(OnEndDrag)
	VESSA_USER_WIDGET_POINTER_EVENT(OnDrop)
	VESSA_USER_WIDGET_POINTER_EVENT(OnMouseWheel)
	VESSA_USER_WIDGET_POINTER_EVENT(OnDoubleClick)
	VESSA_USER_WIDGET_POINTER_EVENT(OnLongPress)
	VESSA_USER_WIDGET_POINTER_EVENT(OnMouseMove)
#undef VESSA_USER_WIDGET_POINTER_EVENT
	UEVENT(OnPinch, "EventData")
	virtual void OnPinch_Implementation(UVessaGestureEventData* EventData) { (void)EventData; }
	UEVENT(OnSwipe, "EventData")
	virtual void OnSwipe_Implementation(UVessaGestureEventData* EventData) { (void)EventData; }
#define VESSA_USER_WIDGET_DRAG_EVENT(Name) \
	UEVENT(Name, "EventData", "Operation") \
	virtual void Name##_Implementation(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation) { (void)EventData; (void)Operation; }
	VESSA_USER_WIDGET_DRAG_EVENT(OnDragEnter)
	VESSA_USER_WIDGET_DRAG_EVENT(OnDragOver)
	VESSA_USER_WIDGET_DRAG_EVENT(OnDragLeave)
#undef VESSA_USER_WIDGET_DRAG_EVENT
	UEVENT(OnDragCancelled, "Operation")
	virtual void OnDragCancelled_Implementation(UVessaDragDropOperation* Operation) { (void)Operation; }
#define VESSA_USER_WIDGET_KEY_EVENT(Name) \
	UEVENT(Name, "EventData") \
	virtual bool Name##_Implementation(UVessaKeyEventData* EventData) { (void)EventData; return false; }
	VESSA_USER_WIDGET_KEY_EVENT(ReceiveKeyDown)
	VESSA_USER_WIDGET_KEY_EVENT(ReceiveKeyUp)
	VESSA_USER_WIDGET_KEY_EVENT(ReceiveKeyChar)
	VESSA_USER_WIDGET_KEY_EVENT(ReceiveAnalogValueChanged)
#undef VESSA_USER_WIDGET_KEY_EVENT
	UEVENT(OnNavigate, "Direction")
	virtual UVessaWidget* OnNavigate_Implementation(EVessaUINavigationDirection Direction) { (void)Direction; return nullptr; }
	UEVENT(ReceiveFocusReceived, "UserIndex", "PointerId")
	virtual void ReceiveFocusReceived_Implementation(int32 UserIndex, int32 PointerId) { (void)UserIndex; (void)PointerId; }
	UEVENT(ReceiveFocusLost, "UserIndex", "PointerId")
	virtual void ReceiveFocusLost_Implementation(int32 UserIndex, int32 PointerId) { (void)UserIndex; (void)PointerId; }

	void BeginDestroy() override;

	// State flag bits.
	static constexpr uint8 StateInitialized = 1 << 0;
	static constexpr uint8 StateConstructed = 1 << 1;
	static constexpr uint8 StateScriptTick = 1 << 2;
	static constexpr uint8 StateScriptMouseMove = 1 << 3;
	uint8 GetStateFlags() const { return StateFlags; }

	UPROPERTY(WidgetTree, CPF_Transient | CPF_DuplicateTransient | CPF_TextExportTransient)
	TObjectPtr<UVessaWidgetTree> WidgetTree;

protected:
	UPROPERTY(OwningPlayer, CPF_Transient)
	TWeakObjectPtr<APlayerController> OwningPlayer;
	UPROPERTY(NamedSlotContent, CPF_Instanced)
	TMap<FName, TObjectPtr<UVessaWidget>> NamedSlotContent;
	UPROPERTY(HostSuppliedChildren, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> HostSuppliedChildren;

public:
	UPROPERTY(OnAnimationEvent, CPF_BlueprintAssignable)
	FVessaUIAnimEventDelegate OnAnimationEvent;

	// Animations of the tree: each operation finds the animation component that holds the
	// animation (or the handle's player, or every component of the tree) and forwards to it.
	UEVENT(OnAnimationStarted, "Animation")
	virtual void OnAnimationStarted_Implementation(UMovieSceneSequence* Animation) { (void)Animation; }
	UEVENT(OnAnimationFinished, "Animation")
	virtual void OnAnimationFinished_Implementation(UMovieSceneSequence* Animation) { (void)Animation; }
	UFUNCTION(PlayAnimation, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimation(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationTimeRange, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "EndAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, float EndAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationForward, FUNC_BlueprintCallable, "Animation", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationForward(UMovieSceneSequence* Animation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationReverse, FUNC_BlueprintCallable, "Animation", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationReverse(UMovieSceneSequence* Animation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationByName, FUNC_BlueprintCallable, "Name", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationByName(const FString& Name, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(GetAnimationByName, FUNC_BlueprintCallable, "Name")
	UMovieSceneSequence* GetAnimationByName(const FString& Name) const;
	UFUNCTION(QueuePlayAnimation, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	void QueuePlayAnimation(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(QueuePlayAnimationTimeRange, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "EndAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	void QueuePlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, float EndAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(QueuePauseAnimation, FUNC_BlueprintCallable, "Handle")
	void QueuePauseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(QueueStopAnimation, FUNC_BlueprintCallable, "Handle")
	void QueueStopAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(QueueStopAllAnimations, FUNC_BlueprintCallable)
	void QueueStopAllAnimations();
	UFUNCTION(StopAllAnimations, FUNC_BlueprintCallable)
	void StopAllAnimations();
	UFUNCTION(FlushAnimations, FUNC_BlueprintCallable)
	void FlushAnimations();
	UFUNCTION(PauseAnimation, FUNC_BlueprintCallable, "Handle")
	float PauseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(PauseAnimationsOf, FUNC_BlueprintCallable, "Animation")
	float PauseAnimationsOf(UMovieSceneSequence* Animation);
	UFUNCTION(ResumeAnimation, FUNC_BlueprintCallable, "Handle")
	void ResumeAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(ReverseAnimation, FUNC_BlueprintCallable, "Handle")
	void ReverseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(StopAnimation, FUNC_BlueprintCallable, "Handle")
	void StopAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(SetAnimationCurrentTime, FUNC_BlueprintCallable, "Handle", "InTime")
	void SetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle, float InTime);
	UFUNCTION(SetNumLoopsToPlay, FUNC_BlueprintCallable, "Handle", "NumLoopsToPlay")
	void SetNumLoopsToPlay(const FVessaUIAnimationHandle& Handle, int32 NumLoopsToPlay);
	UFUNCTION(SetPlaybackSpeed, FUNC_BlueprintCallable, "Handle", "PlaybackSpeed")
	void SetPlaybackSpeed(const FVessaUIAnimationHandle& Handle, float PlaybackSpeed);
	UFUNCTION(StopAnimationsOf, FUNC_BlueprintCallable, "Animation")
	void StopAnimationsOf(UMovieSceneSequence* Animation);
	UFUNCTION(IsAnimationPlaying, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPlaying(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(IsAnimationPaused, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPaused(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(IsAnimationPlayingForward, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPlayingForward(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(GetAnimationCurrentTime, FUNC_BlueprintCallable, "Handle")
	float GetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(HasPlayingAnimation, FUNC_BlueprintCallable, "Animation")
	bool HasPlayingAnimation(UMovieSceneSequence* Animation) const;
	UFUNCTION(FindAnimationInstance, FUNC_BlueprintCallable, "Animation")
	FVessaUIAnimationHandle FindAnimationInstance(UMovieSceneSequence* Animation) const;
	UFUNCTION(IsAnyAnimationPlaying, FUNC_BlueprintCallable)
	bool IsAnyAnimationPlaying() const;
	UFUNCTION(BindToAnimationStarted, FUNC_BlueprintCallable, "Animation", "Delegate")
	void BindToAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(BindToAnimationFinished, FUNC_BlueprintCallable, "Animation", "Delegate")
	void BindToAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(BindToAnimationEvent, FUNC_BlueprintCallable, "Animation", "Delegate", "AnimationEvent")
	void BindToAnimationEvent(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate, EVessaUIAnimationEvent AnimationEvent);
	UFUNCTION(UnbindFromAnimationStarted, FUNC_BlueprintCallable, "Animation", "Delegate")
	void UnbindFromAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(UnbindFromAnimationFinished, FUNC_BlueprintCallable, "Animation", "Delegate")
	void UnbindFromAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(UnbindAllFromAnimationStarted, FUNC_BlueprintCallable, "Animation")
	void UnbindAllFromAnimationStarted(UMovieSceneSequence* Animation);
	UFUNCTION(UnbindAllFromAnimationFinished, FUNC_BlueprintCallable, "Animation")
	void UnbindAllFromAnimationFinished(UMovieSceneSequence* Animation);
	UFUNCTION(FindAnimationComponentFor, FUNC_BlueprintCallable, "InAnimation")
	UVessaWidgetAnimationComponent* FindAnimationComponentFor(UMovieSceneSequence* InAnimation) const;
	// The components of the user widget and its tree, in the order the operations search them.
	TArray<UVessaWidgetAnimationComponent*> CollectAnimationComponents() const;
	// Stores the animations of a widget's animation components into this widget's members of a
	// fitting class: widget animations by their display name, UI sequences by object name.
	void BindAnimationMembers(UVessaWidget* Source, const TMap<FName, FObjectPropertyBase*>& Members);

protected:
	UPROPERTY(bWantsTick, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bWantsTick = false;
	UPROPERTY(bAllowEventBubbleUp, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bAllowEventBubbleUp = true;
	UPROPERTY(bCanNavigateHere, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bCanNavigateHere = false;
	UPROPERTY(EachAdapters, CPF_Transient)
	TArray<TObjectPtr<UObject>> EachAdapters;

private:
	void RunInitializeSteps(bool bFromArchetype);
	void SetUpBindings();
	void SetUpPropertyBindings();
	void SetUpEventBindings();
	void SetUpEachBindings();
	void EvaluateBindingRecord(int32 Index);
	void HandleLegacyFieldChanged(UE::FieldNotification::FFieldId Field);
	void HandleEachSourceFieldChanged(UE::FieldNotification::FFieldId Field);
	void RefreshEachAdapter(int32 Index);
	UObject* FindBindingTarget(FName WidgetName, EVessaWidgetBindingTarget Target, int32 BehaviourIndex) const;
	void ResolvePendingParentViewModel(int32 Index);
	void ApplyPendingParentViewModel(int32 Index);
	void ResolvePendingParentViewModels();
	void SubscribeForPendingGlobalViewModels();
	void HandleViewModelRegistered();
	void DropViewModelSubscription();
	void ApplyNamedSlotContent();
	void ApplyHostSuppliedChildren();
	void MoveUnder(UVessaWidget* Content, UVessaWidget* NewParent);
	void UpdateScriptHookFlags();
	void BindFocusEvents();
	void EnsureEventBridge();

	TArray<int32> InputActionHandles;
	TMap<FName, FBehaviourTargets> BehaviourTargets;
	TArray<FVessaResolvedPropertyBinding> ResolvedBindings;
	int32 PolledBindingCount = 0;
	FVessaFieldPathWatcherPtr DependencyWatcher;
	FVessaFieldPathWatcherPtr SourceWatcher;
	FVessaFieldNotifyDelegates FieldListeners;
	// A view-model slot that follows an ancestor's view model.
	struct FPendingParentViewModel
	{
		FName VariableName;
		TWeakObjectPtr<UClass> Class;
		// None accepts any member of the ancestor.
		FName WantedMember;
		TWeakObjectPtr<UVessaUserWidget> Ancestor;
		FName FoundMember;
		FVessaFieldPathWatcherPtr Watcher;
	};
	// Records own their watchers; a vector moves them without copying.
	std::vector<FPendingParentViewModel> PendingParentViewModels;
	TArray<FName> PendingGlobalViewModels;
	TWeakObjectPtr<UVessaViewModelSubsystem> ViewModelSubsystem;
	FDelegateHandle ViewModelSubscription;
	uint8 StateFlags = 0;
};

// The same class as UVessaUserWidget under another reflected name.
class UVessaTextUserWidget : public UVessaUserWidget
{
	UCLASS_BODY(UVessaTextUserWidget, UVessaUserWidget, VessaGUI)
};

// The animation component the reflected operations name.
#include "Animation/VessaWidgetAnimationComponent.h"
