#pragma once
// Small real pieces the widget tests build trees with: a behaviour component that records its
// lifecycle, a visual and sub-objects that record their hooks, and a container that limits its
// children.
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Templates/Function.h"

namespace VessaWidgetTests
{
// One shared journal, so that the order across widgets and objects shows.
TArray<FString>& Journal();
void Note(const UObject* Who, const TCHAR* What);
UVessaWidget* MakeWidget(UObject* Outer, const TCHAR* DisplayName);
// Wakes and starts a tree the way registration with a playing world does.
void StartTree(UVessaWidget* Root);
}

class UTestBehaviour : public UVessaUIBehaviour
{
	UCLASS_BODY(UTestBehaviour, UVessaUIBehaviour, VessaGUITests)

public:
	void Awake() override;
	void OnEnable() override;
	void Start() override;
	void Tick(float DeltaTime) override;
	void OnDisable() override;
	void OnDestroy() override;
	void OnUnregister() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	int32 Ticks = 0;
	int32 DimensionCalls = 0;
	bool bLastWidthChanged = false;
	bool bLastHeightChanged = false;
	bool bAwakeWhenLastDimension = true;
	TFunction<void(UTestBehaviour*)> OnDisableHook;
	TFunction<void(UTestBehaviour*)> OnDestroyHook;
	TFunction<void(UTestBehaviour*)> OnTickHook;
};

// A native component without per-frame work.
class UQuietBehaviour : public UVessaUIBehaviour
{
	UCLASS_BODY(UQuietBehaviour, UVessaUIBehaviour, VessaGUITests)

public:
	UQuietBehaviour() { SkipNativeTick(StaticClass()); }
};

class UTestVisual : public UVessaVisual
{
	UCLASS_BODY(UTestVisual, UVessaVisual, VessaGUITests)

public:
	void OnWidgetStarted() override { VessaWidgetTests::Note(this, TEXT("Started")); }
	void OnWidgetStopped() override { VessaWidgetTests::Note(this, TEXT("Stopped")); }
	void OnAttached() override { VessaWidgetTests::Note(this, TEXT("Attached")); }
	void OnDetached() override { VessaWidgetTests::Note(this, TEXT("Detached")); }
	void MarkColorDirty() override
	{
		++ColorMarks;
		Super::MarkColorDirty();
	}
	int32 ColorMarks = 0;
};

class UTwoChildContainer : public UVessaLayoutContainer
{
	UCLASS_BODY(UTwoChildContainer, UVessaLayoutContainer, VessaGUITests)

public:
	int32 GetChildCapacity() const override { return 2; }
};

class UTestPanel : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UTestPanel, UVessaPanelLayoutBase, VessaGUITests)
};

// A widget class holding a plain reference, to see references remapped by duplication.
class UReferencingWidget : public UVessaWidget
{
	UCLASS_BODY(UReferencingWidget, UVessaWidget, VessaGUITests)

public:
	UPROPERTY(Target)
	TObjectPtr<UObject> Target;
};
