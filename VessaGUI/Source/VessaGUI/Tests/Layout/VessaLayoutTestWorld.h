#pragma once
// A game world with a UI manager in which layout tests build small trees and let the manager
// lay them out the way a frame does.
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "Layout/VessaPanelLayoutBase.h"

#include <gtest/gtest.h>

namespace VessaLayoutTests
{
struct FLayoutWorld
{
	// With bTweens the world belongs to a game instance, which carries the tween manager that
	// layout animations run on.
	explicit FLayoutWorld(bool bTweens = false)
	{
		static int32 Serial = 0;
		if (bTweens)
		{
			GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
			GameInstance->AddToRoot();
			GameInstance->Init();
		}
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("LayoutWorld%d"), ++Serial)), GameInstance);
		if (GameInstance)
		{
			World->AddToRoot();
			GameInstance->SetWorld(World);
		}
		Manager = UVessaUIManagerWorldSubsystem::Get(World);
		World->BeginPlay();
	}
	~FLayoutWorld()
	{
		World->DestroyWorld(false);
		if (GameInstance)
		{
			World->RemoveFromRoot();
			GameInstance->Shutdown();
			GameInstance->RemoveFromRoot();
		}
	}
	FLayoutWorld(const FLayoutWorld&) = delete;
	FLayoutWorld& operator=(const FLayoutWorld&) = delete;

	// A started widget of the given size, appended to Parent (a root without one).
	UVessaWidget* Make(const TCHAR* Name, UVessaWidget* Parent = nullptr, double Width = 100, double Height = 100)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetDisplayName(Name);
		Widget->SetSizeDelta(FVector2D(Width, Height));
		if (Parent)
		{
			Parent->AddChild(Widget);
		}
		UVessaWidget::RegisterHierarchy(Widget);
		return Widget;
	}
	template <typename T>
	T* Container(UVessaWidget* Widget)
	{
		return Cast<T>(Widget->CreateNewLayoutContainer(T::StaticClass()));
	}
	template <typename T>
	T* Rule(UVessaWidget* Widget)
	{
		return Cast<T>(Widget->CreateNewLayoutSelf(T::StaticClass()));
	}
	// One frame: the manager flushes its layout queue.
	void Frame(float DeltaSeconds = 1.f / 60.f) { World->Tick(LEVELTICK_All, DeltaSeconds); }

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
};

// Where a child's rectangle sits in its parent's layout space (top-left origin, y down).
inline FVector2D TopLeftInParent(const UVessaWidget* Child)
{
	const UVessaWidget* Parent = Child->GetParent();
	const double PW = Parent->GetWidth();
	const double PH = Parent->GetHeight();
	const FVector2D P = Child->GetAnchoredPosition();
	const FVector2D Pivot = Child->GetPivot();
	const double X = P.X + PW * 0.5 - Child->GetWidth() * Pivot.X;
	const double Y = PH * 0.5 - P.Y - (1.0 - Pivot.Y) * Child->GetHeight();
	return FVector2D(X, Y);
}
}
