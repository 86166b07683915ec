#pragma once
// Small real pieces the widget tests build trees with: a behaviour component that records its
// lifecycle, a visual and sub-objects that record their hooks, and a container that limits its
// children.
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Engine/Texture2D.h"
#include "Templates/Function.h"

namespace VessaWidgetTests
{
// One shared journal, so that the order across widgets and objects shows.
TArray<FString>& Journal();
void Note(const UObject* Who, const TCHAR* What);
UVessaWidget* MakeWidget(UObject* Outer, const TCHAR* DisplayName);
// Wakes and starts a tree the way registration with a playing world does.
void StartTree(UVessaWidget* Root);
// An 8-bit BGRA texture whose texel (x, y) is B = x, G = y, R = 7, A = Alpha, with its render
// resource unless told otherwise.
UTexture2D* MakeCoordinateTexture(int32 W, int32 H, uint8 Alpha = 255, bool bResource = true);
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
	int32 GetMaxChildren() const override { return 2; }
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

// A batch mesh that draws its widget rectangle as one quad, or a strip of VertexCount vertices
// along it when VertexCount is set.
class UTestQuadVisual : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UTestQuadVisual, UVessaVisualBatchMesh, VessaGUITests)

public:
	void OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors) override
	{
		++Builds;
		LastFlags = {bTriangles, bPositions, bUVs, bColors};
		UVessaWidget* W = GetWidget();
		const FVector2D Min = W->GetLocalSpaceLeftBottomPoint();
		const FVector2D Max = W->GetLocalSpaceRightTopPoint();
		if (VertexCount > 0)
		{
			G.LocalVertices.SetNum(VertexCount);
			G.VertexAttributes.SetNum(VertexCount);
			for (int32 i = 0; i < VertexCount; ++i)
			{
				G.LocalVertices[i] = FVessaUILocalVertex();
				G.LocalVertices[i].Position = FVector3f(0.0f, static_cast<float>(i % 100), 1.0f);
			}
			return;
		}
		const FVector2f C[4] = {FVector2f(Min.X, Min.Y), FVector2f(Max.X, Min.Y), FVector2f(Min.X, Max.Y), FVector2f(Max.X, Max.Y)};
		const FVector2f UV[4] = {FVector2f(0, 1), FVector2f(1, 1), FVector2f(0, 0), FVector2f(1, 0)};
		G.LocalVertices.SetNum(4);
		G.VertexAttributes.SetNum(4);
		for (int32 i = 0; i < 4; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			G.LocalVertices[i].Position = FVector3f(0.0f, C[i].X, C[i].Y);
			G.VertexAttributes[i] = FVessaUIVertexAttribute();
			G.VertexAttributes[i].UV0 = UV[i];
			G.VertexAttributes[i].Color = GetFinalColor();
		}
		G.Indices = {0, 3, 2, 0, 1, 3};
		G.QuadLayout = EVessaUIQuadLayout::SimpleQuad;
	}
	uint8 GetFontPropertyData() const override { return FontByte; }

	int32 VertexCount = 0;
	int32 Builds = 0;
	uint8 FontByte = 0;
	TArray<bool> LastFlags;
};
