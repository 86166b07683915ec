/*
 * Brings up a small engine around each test and takes it down again, so that shape tests run on
 * live widgets and real data rows. SetUp places the default assets in the shared settings before
 * the game instance, world and root widget are made. MakeVisual then adds started visuals under
 * the root, Frame advances the world, and ReadRow with At reads back what a block has in its row.
 * TearDown clears the settings, destroys the world and lets go of the assets before the engine.
 * The settings and GEngine outlive a single test, so a derived fixture that overrides SetUp or
 * TearDown must call the base version.
 */
#pragma once
// A game world with a UI manager and a tween manager, the plug-in's default white sprite and
// texture and the default rect-block data asset, and a root widget with a canvas.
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
#include "Geometry/VessaUIDataTextureResource.h"
#include "Library/VessaUIUtils.h"
#include "RenderingThread.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace VessaShapeTests
{
// A texture of one colour, with its render resource.
inline UTexture2D* MakeSolidTexture(int32 W, int32 H, FColor Color)
{
	UTexture2D* Texture = VessaWidgetTests::MakeCoordinateTexture(W, H, 255, false);
	// The lock gives direct access to the first mip, whose texels are overwritten as W * H FColor
	// values. It has to be released before UpdateResource builds the render resource from the new
	// content.
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 I = 0; I < W * H; ++I)
	{
		Texels[I] = Color;
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

class FShapesWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		// The fixture is no UObject, so the garbage collector does not see its pointers. Rooting
		// keeps the engine alive until TearDown.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		White = NewObject<UVessaUISpriteData>(GetTransientPackage());
		White->SpriteTexture = MakeSolidTexture(4, 4, FColor(255, 255, 255, 255));
		White->SpriteInfo.Width = 4;
		White->SpriteInfo.Height = 4;
		WhiteTexture = MakeSolidTexture(2, 2, FColor(255, 255, 255, 255));
		BlockData = NewObject<UVessaRectBlockData>(GetTransientPackage());
		BlockData->AddToRoot();
		// Get hands out a const object, and the cast lets the test write to it. The change is
		// visible to all code that reads the settings, which is why TearDown sets the three
		// defaults back to null.
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = White;
		Settings->DefaultWhiteSolidTexture = WhiteTexture;
		Settings->DefaultRectBlockData = BlockData;

		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Manager = UVessaUIManagerWorldSubsystem::Get(World);

		Root = VessaWidgetTests::MakeWidget(World, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Root->SetWidth(400.0f);
		Root->SetHeight(400.0f);
	}
	void TearDown() override
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = nullptr;
		Settings->DefaultWhiteSolidTexture = nullptr;
		Settings->DefaultRectBlockData = nullptr;
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		for (UObject* Default : {static_cast<UObject*>(White), static_cast<UObject*>(WhiteTexture), static_cast<UObject*>(BlockData)})
		{
			Default->RemoveFromRoot();
			Default->MarkAsGarbage();
		}
		// The plug-in's caches let go of the dead defaults before a later collection frees them.
		UVessaUISpriteData::GetDefaultWhiteSolid();
		FVessaUIUtils::GetDefaultWhiteTexture();
		// Waits for render commands already queued, which may still use the textures, before the
		// engine shuts down.
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}

	// A started child of the root of the given size with a visual of the class.
	template <typename T>
	T* MakeVisual(float Width, float Height, UVessaWidget** OutWidget = nullptr, const TCHAR* Name = TEXT("Shape"))
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, Name);
		Root->AddChild(Widget);
		Widget->SetWidth(Width);
		Widget->SetHeight(Height);
		// The cast is unchecked, so T must be a visual class that CreateNewVisual can make from
		// T::StaticClass().
		T* Visual = static_cast<T*>(Widget->CreateNewVisual(T::StaticClass()));
		VessaWidgetTests::StartTree(Root);
		// A negative row means that starting the tree gave the visual no data row. It is then
		// registered by hand, and the test avoids registering it twice.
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

	void Frame(float DeltaSeconds = 0.1f)
	{
		World->Tick(LEVELTICK_All, DeltaSeconds);
		// A world tick does not advance the engine's frame counters, so they are moved on here.
		// The 32-bit number is derived from the 64-bit counter to keep the two in step.
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}

	// The bytes of a block's shader row as the render side holds them.
	static TArray<uint8> ReadRow(const UVessaRectBlock* Block)
	{
		// Row updates reach the render side through queued commands, so the queue is emptied
		// before the texels are read from this thread.
		FlushRenderingCommands();
		TArray<uint8> Out;
		UVessaUIDataAsTexture* Rows = Block->GetDataRows();
		// A block without rows or without an index gives an empty array, so callers check the size
		// before using At.
		if (!Rows || Block->GetDataRowIndex() < 0)
		{
			return Out;
		}
		const auto* Resource = static_cast<const FVessaUIDataTextureResource*>(Rows->GetDataTexture()->GetResource());
		// One row of the texture belongs to one block, so block row n starts at byte n * Stride.
		const int32 Stride = Rows->GetTextureWidth() * Rows->GetBytesPerElement();
		const TArray<uint8>& Texels = Resource->GetCpuTexels();
		Out.SetNumZeroed(Stride);
		std::memcpy(Out.GetData(), Texels.GetData() + Block->GetDataRowIndex() * Stride, Stride);
		return Out;
	}
	template <typename T>
	static T At(const TArray<uint8>& Bytes, int32 Offset)
	{
		// Copying avoids a misaligned read, as Offset need not suit T. The caller makes sure that
		// Offset + sizeof(T) lies within the array.
		T Value{};
		std::memcpy(&Value, Bytes.GetData() + Offset, sizeof(T));
		return Value;
	}

	UEngine* Engine = nullptr;
	UVessaUISpriteData* White = nullptr;
	UTexture2D* WhiteTexture = nullptr;
	UVessaRectBlockData* BlockData = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}
