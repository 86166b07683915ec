#pragma once
// A real game world with its game instance, the plug-in's default sprite, texture and rect-block
// data, a root widget with a canvas, and helpers that build controls and design-time classes.
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIControl.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/ScriptClass.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "UserWidget/VessaWidgetTree.h"

#include <gtest/gtest.h>

namespace VessaControlsTests
{
// Lines the test controls and script overrides write, in order.
TArray<FString>& Journal();

// The widget's display name, "null" without one.
FString NameOf(const UVessaWidget* Widget);

// A texture of the given size with its render resource.
UTexture2D* MakeTexture(int32 Width, int32 Height);

// An archetype widget of a design-time tree.
UVessaWidget* MakeArchetypeWidget(UObject* Outer, const TCHAR* DisplayName, UVessaWidget* Parent, UClass* Class = nullptr);

// A design-time class on Parent whose tree is Root → the named children (each a plain widget).
UVessaWidgetGeneratedClass* MakeDesignedClass(const TCHAR* Name, UClass* Parent, std::initializer_list<const TCHAR*> Children);

// Makes the script events OnInitialized and OnControlReady of the class write to the journal.
void RecordScriptEvents(UClass* Class);
}

class FControlsWorld : public testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// A control of the class, created, initialised and placed under the root.
	template <typename T>
	T* MakeControl(UClass* Class = nullptr)
	{
		T* Control = static_cast<T*>(UVessaUserWidget::CreateWidgetInstance(World, Class ? Class : T::StaticClass(), Root));
		StartTree();
		return Control;
	}
	// Registers and starts everything under the root, as a running screen would.
	void StartTree();

	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaUISpriteData* White = nullptr;
	UTexture2D* WhiteTexture = nullptr;
	UVessaRectBlockData* BlockData = nullptr;
};
