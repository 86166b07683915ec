#pragma once
// Presenters: scene components that own one user widget and show it in the 3D world, keeping
// it in step with their own life (registration, play, end of play, destruction). The world
// widget component is the concrete presenter; the world widget actor has one as its root.
#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetTreeHost.h"
#include "Event/UINavigationInputSelectionHandler.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetTree.h"

class UVessaUserWidget;

UENUM(EVessaWorldWidgetBackend, uint8, VessaGUI, VessaUIRenderer = 0, UERenderer = 1)

class UVessaWidgetPresenterComponentBase : public USceneComponent, public IVessaWidgetTreeHost
{
	UCLASS_BODY(UVessaWidgetPresenterComponentBase, USceneComponent, VessaGUI, CLASS_Abstract, TEXT("Engine"))
	IMPLEMENTS_INTERFACE(IVessaWidgetTreeHost)

public:
	UVessaWidgetPresenterComponentBase();

	UFUNCTION(GetLoadedWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetLoadedWidget() const;
	UFUNCTION(GetLoadedCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetLoadedCanvas() const;
	UVessaWidgetTree* GetOwnedTree() const { return OwnedTree; }
	// The highlight that key and gamepad navigation glide over this presenter's widget, made
	// on the first request from the presenter's class or the settings' class.
	UFUNCTION(GetNavigationSelection, FUNC_BlueprintCallable)
	UUINavigationInputSelectionHandler* GetNavigationSelection();
	// The highlight made so far, without making one.
	UUINavigationInputSelectionHandler* FindNavigationSelection() const { return NavigationSelection.Get(); }

	// Makes the widget from the presenter's settings, replacing the one loaded before.
	virtual void LoadWidget() {}
	// The loaded widget is still what the settings ask for.
	virtual bool IsLoadedWidgetCurrent() const { return false; }
	// Destroys the loaded widget and forgets it, its canvas and its tree.
	void UnloadWidget();

	UFUNCTION(SetWidgetOpacity, FUNC_BlueprintCallable, "Value")
	void SetWidgetOpacity(float Value);
	UFUNCTION(GetWidgetOpacity, FUNC_BlueprintCallable)
	float GetWidgetOpacity() const { return WidgetOpacity; }
	UFUNCTION(SetWidgetOffset, FUNC_BlueprintCallable, "Value")
	void SetWidgetOffset(FVector Value);
	UFUNCTION(GetWidgetOffset, FUNC_BlueprintCallable)
	FVector GetWidgetOffset() const { return WidgetOffset; }
	UFUNCTION(SetWidgetVisible, FUNC_BlueprintCallable, "Value")
	void SetWidgetVisible(bool Value);
	UFUNCTION(GetWidgetVisible, FUNC_BlueprintCallable)
	bool GetWidgetVisible() const { return bWidgetVisible; }

	// The UI manager's notices: the reason is not needed to let the tree go.
	void ReleaseWidgetTree(uint8 Reason) override;
	void ReloadWidgetTree() override;
	UObject* GetTreeHostObject() const override { return const_cast<UVessaWidgetPresenterComponentBase*>(this); }

	void OnRegister() override;
	void OnUnregister() override;
	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;
	void OnComponentDestroyed(bool bDestroyingHierarchy) override;
	void BeginDestroy() override;

protected:
	// The values sequences animate, put on a new widget; defaults cause no calls.
	void ApplyPresentationValues(UVessaWidget* Widget) const;

	UPROPERTY(OwnedTree, CPF_Transient)
	TObjectPtr<UVessaWidgetTree> OwnedTree;
	UPROPERTY(RootCanvas, CPF_Transient)
	TWeakObjectPtr<UVessaCanvas> RootCanvas;
	UPROPERTY(LoadedWidget, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> LoadedWidget;
	UPROPERTY(NavigationSelectionClass, CPF_Edit)
	TSubclassOf<UVessaUserWidget> NavigationSelectionClass;
	UPROPERTY(NavigationSelection, CPF_Transient)
	TWeakObjectPtr<UUINavigationInputSelectionHandler> NavigationSelection;
	UPROPERTY(WidgetOpacity, CPF_Edit | CPF_Interp, &ThisClass::GetWidgetOpacity, &ThisClass::SetWidgetOpacity)
	float WidgetOpacity = 1.f;
	UPROPERTY(WidgetOffset, CPF_Edit | CPF_Interp, &ThisClass::GetWidgetOffset, &ThisClass::SetWidgetOffset)
	FVector WidgetOffset = FVector::ZeroVector;
	UPROPERTY(bWidgetVisible, CPF_Edit | CPF_Interp, &ThisClass::GetWidgetVisible, &ThisClass::SetWidgetVisible)
	bool bWidgetVisible = true;
};

class UVessaWorldWidgetComponent : public UVessaWidgetPresenterComponentBase
{
	UCLASS_BODY(UVessaWorldWidgetComponent, UVessaWidgetPresenterComponentBase, VessaGUI, TEXT("Engine"))

public:
	// The design size of the first generated class of the chain, else 1920 x 1080.
	static FVector2D GetDesignSize(const UClass* Class);

	UFUNCTION(SetWidgetClass, FUNC_BlueprintCallable, "InClass")
	void SetWidgetClass(UClass* InClass);
	// As set, even when it is no user widget class.
	UFUNCTION(GetWidgetClass, FUNC_BlueprintCallable)
	UClass* GetWidgetClass() const { return WidgetClass; }
	UFUNCTION(SetBackend, FUNC_BlueprintCallable, "InBackend")
	void SetBackend(EVessaWorldWidgetBackend InBackend);
	UFUNCTION(GetBackend, FUNC_BlueprintCallable)
	EVessaWorldWidgetBackend GetBackend() const { return Backend; }
	// Always takes the size, leaving the design size.
	UFUNCTION(SetDrawSize, FUNC_BlueprintCallable, "InSize")
	void SetDrawSize(FVector2D InSize);
	UFUNCTION(GetDrawSize, FUNC_BlueprintCallable)
	FVector2D GetDrawSize() const;
	UFUNCTION(SetPivot, FUNC_BlueprintCallable, "InPivot")
	void SetPivot(FVector2D InPivot);
	UFUNCTION(GetPivot, FUNC_BlueprintCallable)
	FVector2D GetPivot() const { return Pivot; }
	UFUNCTION(SetSortOrder, FUNC_BlueprintCallable, "InSortOrder")
	void SetSortOrder(int32 InSortOrder);
	UFUNCTION(GetSortOrder, FUNC_BlueprintCallable)
	int32 GetSortOrder() const { return SortOrder; }
	UFUNCTION(SetTraceChannel, FUNC_BlueprintCallable, "InChannel")
	void SetTraceChannel(uint8 InChannel);
	UFUNCTION(GetTraceChannel, FUNC_BlueprintCallable)
	uint8 GetTraceChannel() const { return TraceChannel; }
	UFUNCTION(SetUseDesignSize, FUNC_BlueprintCallable, "bInUse")
	void SetUseDesignSize(bool bInUse);
	UFUNCTION(GetUseDesignSize, FUNC_BlueprintCallable)
	bool GetUseDesignSize() const { return bUseDesignSize; }

	void LoadWidget() override;
	bool IsLoadedWidgetCurrent() const override;
	void BeginPlay() override;

private:
	UClass* GetUserWidgetClass() const;
	void HandleWidgetCreated(UVessaUserWidget* Widget);
	void ApplyCanvasSettings();
	void ApplyWidgetAnchors();

	UPROPERTY(WidgetClass, CPF_Edit)
	TObjectPtr<UClass> WidgetClass;
	UPROPERTY(Backend, CPF_Edit)
	EVessaWorldWidgetBackend Backend = EVessaWorldWidgetBackend::VessaUIRenderer;
	UPROPERTY(bUseDesignSize, CPF_Edit)
	bool bUseDesignSize = true;
	UPROPERTY(DrawSize, CPF_Edit)
	FVector2D DrawSize = FVector2D(1920, 1080);
	UPROPERTY(Pivot, CPF_Edit)
	FVector2D Pivot = FVector2D(0.5, 0.5);
	UPROPERTY(SortOrder, CPF_Edit)
	int32 SortOrder = 0;
	UPROPERTY(TraceChannel, CPF_Edit)
	uint8 TraceChannel = 0;
};

class AVessaWorldWidgetActor : public AActor
{
	UCLASS_BODY(AVessaWorldWidgetActor, AActor, VessaGUI)

public:
	AVessaWorldWidgetActor();
	UFUNCTION(GetWidgetComponent, FUNC_BlueprintCallable)
	UVessaWorldWidgetComponent* GetWidgetComponent() const { return WidgetComponent; }

private:
	UPROPERTY(WidgetComponent, CPF_Edit)
	TObjectPtr<UVessaWorldWidgetComponent> WidgetComponent;
};
