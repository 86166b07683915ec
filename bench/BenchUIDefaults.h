#pragma once
// The UI plug-in's default white sprite and rect-block data, made in memory and installed in its
// settings for as long as a benchmark's scene lives: blocks and images look them up when they build.
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaGUISettings.h"
#include "Engine/Texture2D.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UObjectGlobals.h"

struct FBenchUIDefaults
{
	FBenchUIDefaults()
	{
		Data = NewObject<UVessaRectBlockData>(GetTransientPackage());
		Data->AddToRoot();
		White = NewObject<UVessaUISpriteData>(GetTransientPackage());
		White->AddToRoot();
		White->SpriteTexture = UTexture2D::CreateTransient(4, 4, PF_B8G8R8A8);
		White->SpriteInfo.Width = 4;
		White->SpriteInfo.Height = 4;
		UVessaGUISettings* Settings = MutableSettings();
		Settings->DefaultRectBlockData = Data;
		Settings->DefaultWhiteSolidSprite = White;
	}

	~FBenchUIDefaults()
	{
		UVessaGUISettings* Settings = MutableSettings();
		Settings->DefaultRectBlockData = nullptr;
		Settings->DefaultWhiteSolidSprite = nullptr;
		Data->RemoveFromRoot();
		White->RemoveFromRoot();
	}

	FBenchUIDefaults(const FBenchUIDefaults&) = delete;
	FBenchUIDefaults& operator=(const FBenchUIDefaults&) = delete;

	static UVessaGUISettings* MutableSettings() { return const_cast<UVessaGUISettings*>(UVessaGUISettings::Get()); }

	UVessaRectBlockData* Data = nullptr;
	UVessaUISpriteData* White = nullptr;
};
