/*
 * Checks what happens to teardown listeners and widgets when a world is cleaned up. Each listener
 * is registered under a key object, and the manager tells those whose key is still valid, in order
 * of priority, before it destroys the widgets. The listeners write their names to one shared log,
 * which gives both the order and the number of calls.
 */
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Engine/World.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
struct FRecordingListener : IVessaUIManagerTeardownListener
{
	FRecordingListener(TArray<FString>& InLog, const TCHAR* InName, int32 InPriority, UVessaWidget* InWatched = nullptr)
		: Log(InLog), Name(InName), Priority(InPriority), Watched(InWatched)
	{
	}
	int32 GetTeardownPriority() const override { return Priority; }
	void OnUIManagerTeardown(UWorld* World) override
	{
		Log.Add(Name);
		SeenWorld = World;
		// Listeners run before any widget goes.
		bWatchedAliveWhenTold = Watched.IsValid();
	}
	TArray<FString>& Log;
	FString Name;
	int32 Priority = 0;
	// A weak pointer does not keep the widget alive, and it turns invalid once the widget is
	// destroyed, so it can tell whether the teardown has reached it.
	TWeakObjectPtr<UVessaWidget> Watched;
	UWorld* SeenWorld = nullptr;
	bool bWatchedAliveWhenTold = false;
};
}

TEST(VessaUIManagerShutdown, ListenersAreToldHighestPriorityFirstThenEveryWidgetGoes)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("ShutdownWorld")));
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	ASSERT_NE(Manager, nullptr);
	World->BeginPlay();
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(Root, TEXT("Child"));
	Root->AddChild(Child);
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_TRUE(Child->IsAwakeOrStarted());

	TArray<FString> Log;
	// Keys: objects whose lifetime scopes each registration.
	UObject* Keys[4] = {NewObject<UVessaWidget>(), NewObject<UVessaWidget>(), NewObject<UVessaWidget>(), NewObject<UVessaWidget>()};
	// Nothing else refers to the keys, so without the root set a garbage collection could take
	// them and silence their listeners.
	for (UObject* Key : Keys)
	{
		Key->AddToRoot();
	}
	// The listeners are locals registered by address, so they and Log must stay in scope until the
	// world has been torn down.
	FRecordingListener Screen(Log, TEXT("screen"), 200, Child);
	FRecordingListener InputA(Log, TEXT("inputA"), 300);
	FRecordingListener InputB(Log, TEXT("inputB"), 300);
	FRecordingListener Gone(Log, TEXT("gone"), 900);
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[0], &Screen));
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[1], &InputA));
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[2], &InputB));
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[3], &Gone));
	// Once per object; null is accepted and changes nothing; no world, no manager.
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[1], &Screen));
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, nullptr, &Screen));
	EXPECT_TRUE(UVessaUIManagerWorldSubsystem::AddShutdownListener(World, Keys[0], nullptr));
	EXPECT_FALSE(UVessaUIManagerWorldSubsystem::AddShutdownListener(nullptr, Keys[0], &Screen));
	// A listener whose object is gone is not told.
	Keys[3]->RemoveFromRoot();
	Keys[3]->MarkAsGarbage();

	World->CleanupWorld();
	EXPECT_TRUE(Manager->IsShutDown());
	// Screen was registered first but has priority 200, so it follows the two at 300, which keep
	// their order of registration. The listener at 900 would have led the list had its key lived.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("inputA"), TEXT("inputB"), TEXT("screen")}));
	EXPECT_EQ(Screen.SeenWorld, World);
	EXPECT_TRUE(Screen.bWatchedAliveWhenTold);
	EXPECT_FALSE(IsValid(Root));
	EXPECT_FALSE(IsValid(Child));

	// Shutdown runs once: neither a second clean-up nor the world's end tells anyone again.
	World->CleanupWorld();
	World->DestroyWorld(false);
	EXPECT_EQ(Log.Num(), 3);
	// The fourth key left the root set before the clean-up, so three remain.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Keys[Index]->RemoveFromRoot();
	}
}
