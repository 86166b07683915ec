#pragma once
// UVessaUMGWidget: shows an engine UMG user widget (or any Slate widget) as a visual of the
// retained UI. The content sits in a virtual Slate window that a widget renderer draws into a
// render target, which this visual draws on one quad over its widget (or on the geometry of a
// custom mesh source). The render target has the widget's size times ResolutionScale.
#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/WidgetComponent.h"
#include "Delegates/Delegate.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Input/HittestGrid.h"
#include "Templates/SubclassOf.h"
#include "Visuals/VessaCustomMesh.h"

#include "Slate/WidgetRenderer.h"
class SVirtualWindow;
class UVessaTweener;

class UVessaUMGWidget : public UVessaCustomMesh
{
	UCLASS_BODY(UVessaUMGWidget, UVessaCustomMesh, VessaGUIControls)

public:
	UVessaUMGWidget();
	~UVessaUMGWidget() override;

	// Visual hooks.
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;
	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;
	UTexture* GetTextureToCreateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;
	void BeginDestroy() override;

	// Own operations, in slot order.
	virtual void CreateHostedWidget();
	virtual void ReleaseHostResources();
	virtual void RefreshWindowContent();
	virtual void EnsureRenderTarget(int32 X, int32 Y);
	// A world hit on face FaceIndex into window pixels (y down); OutPixels stays as it was when
	// a mesh source cannot map the hit. The pointer's ray goes to mesh sources that intersect
	// their own surface.
	virtual void MapHitToWindowPixels(int32 FaceIndex, const FVector& WorldHitPoint, const FVector& LineStart, const FVector& LineEnd, FVector2D& OutPixels);
	UFUNCTION(GetUserWidgetObject, FUNC_BlueprintCallable)
	virtual UUserWidget* GetUserWidgetObject() const { return UmgWidget; }
	UFUNCTION(SetWidget, FUNC_BlueprintCallable, "Widget")
	virtual void SetWidget(UUserWidget* Widget);
	virtual void SetHostedSlateWidget(TSharedPtr<SWidget> InSlateWidget);
	UFUNCTION(RequestRenderUpdate, FUNC_BlueprintCallable)
	virtual void RequestRenderUpdate();
	virtual bool IsDrawDue() const;
	virtual void DrawHostedWindow(float DeltaSeconds);

	// The Slate widgets under a window position, outermost first, each with the pointer's
	// current and previous window positions; empty without a window.
	TArray<FWidgetAndPointer> FindWidgetsAtWindowPoint(const FVector2D& WindowPosition, const FVector2D& LastWindowPosition) const;

	UFUNCTION(GetUMGWidget, FUNC_BlueprintCallable)
	UUserWidget* GetUMGWidget() const { return UmgWidget; }
	UFUNCTION(SetManuallyRedraw, FUNC_BlueprintCallable, "bUseManualRedraw")
	void SetManuallyRedraw(bool bUseManualRedraw) { bManuallyRedraw = bUseManualRedraw; }
	UFUNCTION(GetManuallyRedraw, FUNC_BlueprintCallable)
	bool GetManuallyRedraw() const { return bManuallyRedraw; }
	UFUNCTION(SetRedrawTime, FUNC_BlueprintCallable, "InRedrawTime")
	void SetRedrawTime(float InRedrawTime) { RedrawTime = InRedrawTime; }
	UFUNCTION(GetRedrawTime, FUNC_BlueprintCallable)
	float GetRedrawTime() const { return RedrawTime; }
	UFUNCTION(SetResolutionScale, FUNC_BlueprintCallable, "value")
	void SetResolutionScale(float value) { ResolutionScale = value; }
	UFUNCTION(GetResolutionScale, FUNC_BlueprintCallable)
	float GetResolutionScale() const { return ResolutionScale; }
	UFUNCTION(SetTickWhenOffscreen, FUNC_BlueprintCallable, "bWantTickWhenOffscreen")
	void SetTickWhenOffscreen(bool bWantTickWhenOffscreen) { TickWhenOffscreen = bWantTickWhenOffscreen; }
	UFUNCTION(GetTickWhenOffscreen, FUNC_BlueprintCallable)
	bool GetTickWhenOffscreen() const { return TickWhenOffscreen; }
	UFUNCTION(SetTickMode, FUNC_BlueprintCallable, "InTickMode")
	void SetTickMode(ETickMode InTickMode);
	ETickMode GetTickMode() const { return TickMode; }
	UFUNCTION(SetWindowFocusable, FUNC_BlueprintCallable, "bInWindowFocusable")
	void SetWindowFocusable(bool bInWindowFocusable);
	UFUNCTION(GetWindowFocusable, FUNC_BlueprintCallable)
	bool GetWindowFocusable() const { return bWindowFocusable; }
	UFUNCTION(SetWindowVisibility, FUNC_BlueprintCallable, "InVisibility")
	void SetWindowVisibility(EWindowVisibility InVisibility);
	UFUNCTION(GetWindowVisiblility, FUNC_BlueprintCallable)
	EWindowVisibility GetWindowVisiblility() const { return WindowVisibility; }
	UFUNCTION(SetBackgroundColor, FUNC_BlueprintCallable, "NewBackgroundColor")
	void SetBackgroundColor(const FLinearColor NewBackgroundColor);
	FLinearColor GetBackgroundColor() const { return BackgroundColor; }
	UFUNCTION(GetRenderTarget, FUNC_BlueprintCallable)
	UTextureRenderTarget2D* GetRenderTarget() const { return RenderTarget; }
	UFUNCTION(GetCurrentDrawSize, FUNC_BlueprintCallable)
	FVector2D GetCurrentDrawSize() const { return FVector2D(CurrentDrawSizeX, CurrentDrawSizeY); }
	UFUNCTION(IsWidgetVisible, FUNC_BlueprintCallable)
	bool IsWidgetVisible() const;
	void SetTimingPolicy(EWidgetTimingPolicy InPolicy) { TimingPolicy = InPolicy; }
	void SetApplyGammaCorrection(bool bInApply) { bApplyGammaCorrection = bInApply; }

	// The control's class setter: nothing for the same class; else a user widget of the class
	// in the host's world while Slate runs (none for no class).
	void SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass);
	TSubclassOf<UUserWidget> GetWidgetClass() const { return WidgetClass; }

	// What tests and the interaction component read.
	bool IsTickingOn() const { return bTickingOn; }
	TSharedPtr<SVirtualWindow> GetVirtualWindow() const { return VirtualWindow; }
	FWidgetRenderer* GetWidgetRenderer() const { return WidgetRenderer.get(); }
	TSharedPtr<SWidget> GetHostedSlateWidget() const { return SlateWidget; }

protected:
	void SetTickingOn(bool bOn);
	void UpdateHost(float DeltaSeconds);
	void BindVisibilityListener();
	void UnbindVisibilityListener();
	void OnUserWidgetVisibilityChanged(ESlateVisibility InVisibility);
	void OnLevelRemovedFromWorld(ULevel* Level, UWorld* InWorld);
	double GetHostNow() const;

	TWeakObjectPtr<UVessaTweener> UpdateTweener;
	bool bTickingOn = false;
	UPROPERTY(TimingPolicy, CPF_Edit)
	EWidgetTimingPolicy TimingPolicy = EWidgetTimingPolicy::RealTime;
	UPROPERTY(WidgetClass, CPF_Edit)
	TSubclassOf<UUserWidget> WidgetClass;
	UPROPERTY(bManuallyRedraw, CPF_Edit)
	bool bManuallyRedraw = false;
	bool bRedrawRequested = false;
	UPROPERTY(RedrawTime, CPF_Edit)
	float RedrawTime = 0.0f;
	double LastRenderTime = 0.0;
	bool bHasDrawn = false;
	UPROPERTY(ResolutionScale, CPF_Edit)
	float ResolutionScale = 1.0f;
	int32 CurrentDrawSizeX = 0;
	int32 CurrentDrawSizeY = 0;
	UPROPERTY(bWindowFocusable, CPF_Edit)
	bool bWindowFocusable = true;
	UPROPERTY(WindowVisibility, CPF_Edit)
	EWindowVisibility WindowVisibility = EWindowVisibility::SelfHitTestInvisible;
	UPROPERTY(bApplyGammaCorrection, CPF_Edit)
	bool bApplyGammaCorrection = false;
	UPROPERTY(BackgroundColor, CPF_Edit)
	FLinearColor BackgroundColor = FLinearColor(0, 0, 0, 0);
	UPROPERTY(TickWhenOffscreen, CPF_Edit)
	bool TickWhenOffscreen = false;
	UPROPERTY(RenderTarget, CPF_Transient)
	TObjectPtr<UTextureRenderTarget2D> RenderTarget;
	UPROPERTY(TickMode, CPF_Edit)
	ETickMode TickMode = ETickMode::Enabled;
	TSharedPtr<SVirtualWindow> VirtualWindow;
	TUniquePtr<FWidgetRenderer> WidgetRenderer;
	UPROPERTY(UmgWidget, CPF_Transient)
	TObjectPtr<UUserWidget> UmgWidget;
	TSharedPtr<SWidget> SlateWidget;
	TWeakPtr<SWidget> CurrentSlateContent;
	bool bEmptyContentDrawn = false;
	bool bVisibilityListenerBound = false;
	FDelegateHandle VisibilityListenerHandle;
	FDelegateHandle WorldNoticeHandle;
	TWeakObjectPtr<UUserWidget> ListenedUserWidget;
};
