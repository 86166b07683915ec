#pragma once
// A game world with a UI manager and a tween manager, the plug-in's default white sprite and
// texture, and a 400 x 400 root widget with a canvas: the place the extension visuals and
// modifiers are built and read in.
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Library/VessaUIUtils.h"
#include "RenderingThread.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <gtest/gtest.h>

namespace VessaExtensionsTests
{
inline UTexture2D* MakeSolidTexture(int32 W, int32 H, FColor Color)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(W, H, PF_B8G8R8A8);
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 I = 0; I < W * H; ++I)
	{
		Texels[I] = Color;
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

inline UVessaWidget* MakeWidget(UObject* Outer, const TCHAR* Name)
{
	UVessaWidget* Widget = NewObject<UVessaWidget>(Outer);
	Widget->SetDisplayName(Name);
	return Widget;
}

// Wakes and starts a tree the way registration with a playing world does.
inline void StartTree(UVessaWidget* Root)
{
	UVessaWidget::RegisterHierarchy(Root);
	TArray<UVessaWidget*> All;
	Root->CollectDescendants(All, true);
	for (UVessaWidget* W : All)
	{
		W->Start();
	}
}

// The dirty bits of the three vertex streams a setter may mark.
constexpr uint8 VertexStreams =
	UVessaVisualBatchMesh::VertexDirtyPosition | UVessaVisualBatchMesh::VertexDirtyUV | UVessaVisualBatchMesh::VertexDirtyTriangles;

class FExtensionsWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		White = NewObject<UVessaUISpriteData>(GetTransientPackage());
		White->AddToRoot();
		White->SpriteTexture = MakeSolidTexture(4, 4, FColor(255, 255, 255, 255));
		White->SpriteInfo.Width = 4;
		White->SpriteInfo.Height = 4;
		WhiteTexture = MakeSolidTexture(2, 2, FColor(255, 255, 255, 255));
		WhiteTexture->AddToRoot();
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = White;
		Settings->DefaultWhiteSolidTexture = WhiteTexture;

		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Manager = UVessaUIManagerWorldSubsystem::Get(World);

		Root = MakeWidget(World, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Root->SetWidth(400.0f);
		Root->SetHeight(400.0f);
	}
	void TearDown() override
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = nullptr;
		Settings->DefaultWhiteSolidTexture = nullptr;
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		for (UObject* Default : {static_cast<UObject*>(White), static_cast<UObject*>(WhiteTexture)})
		{
			Default->RemoveFromRoot();
			Default->MarkAsGarbage();
		}
		// The plug-in's caches let go of the dead defaults before a later collection frees them.
		UVessaUISpriteData::GetDefaultWhiteSolid();
		FVessaUIUtils::GetDefaultWhiteTexture();
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}

	// A started child of the root of the given size with a visual of the class.
	template <typename T>
	T* MakeVisual(float Width, float Height, UVessaWidget** OutWidget = nullptr, const TCHAR* Name = TEXT("Shape"))
	{
		UVessaWidget* Widget = MakeWidget(World, Name);
		Root->AddChild(Widget);
		Widget->SetWidth(Width);
		Widget->SetHeight(Height);
		T* Visual = static_cast<T*>(Widget->CreateNewVisual(T::StaticClass()));
		StartTree(Root);
		if (Visual->GetDataRow() < 0)
		{
			Canvas->RegisterWidgetDataRow(Visual);
		}
		if (OutWidget)
		{
			*OutWidget = Widget;
		}
		return Visual;
	}

	static const FVessaUIGeometry& Built(UVessaVisualBatchMesh* V)
	{
		V->UpdateGeometry();
		return *V->GetGeometry();
	}
	// The local (Y, Z) of a vertex.
	static FVector2D At(const FVessaUIGeometry& G, int32 Index)
	{
		const FVector3f P = G.LocalVertices[Index].Position;
		return FVector2D(P.Y, P.Z);
	}

	void Frame(float DeltaSeconds = 0.1f)
	{
		World->Tick(LEVELTICK_All, DeltaSeconds);
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}

	UEngine* Engine = nullptr;
	UVessaUISpriteData* White = nullptr;
	UTexture2D* WhiteTexture = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}
