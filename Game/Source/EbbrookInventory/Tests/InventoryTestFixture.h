/*
 * Turns what an inventory does into plain strings that a test can compare. Item overrides and
 * UInventoryListener handlers push entries into one shared log, with the labels given to Watch
 * standing in for object names. SetUp empties the log and the labels before the engine starts,
 * because both are statics that outlive a test. TakeLog and Layout hand back events and listed
 * items as string vectors. Inventories and listeners are rooted as they are made, and TearDown
 * unroots them before it stops the engine.
 */
#pragma once
// A started engine with a game world, an actor holding an inventory, native item kinds and a
// log of every event the items and the inventory raise, in order.
#include "CP_Inventory.h"
#include "StartedGameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "InventoryFUClibrary.h"
#include "Misc/TestClock.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace InventoryTest
{
inline std::vector<std::string>& Log()
{
	static std::vector<std::string> Entries;
	return Entries;
}
// Keyed by address alone, so an entry does not keep its object alive; a label left from an earlier
// test could otherwise land on a new object at the same address.
inline TMap<const UObject*, FString>& Labels()
{
	static TMap<const UObject*, FString> Names;
	return Names;
}
inline std::string LabelOf(const UObject* Object)
{
	const FString* Label = Labels().Find(Object);
	return TCHAR_TO_UTF8(*(Label ? *Label : (Object ? Object->GetName() : FString(TEXT("None")))));
}
inline void Add(const UObject* Object, const char* Event) { Log().push_back(LabelOf(Object) + ":" + Event); }
}

// Limit 10, like most item kinds of the game.
class UTestItem : public UInventoryBaseItem
{
	UCLASS_BODY(UTestItem, UInventoryBaseItem, EbbrookInventoryTests)
public:
	UTestItem() { ItemData.MaxCount = 10; }
	// Replaces the parent's body without calling it, so for this kind the event does nothing but
	// log, as in "A:ROC_OnItemDataChanged" for an item labelled A.
	void ROC_OnItemDataChanged_Implementation() override { InventoryTest::Add(this, "ROC_OnItemDataChanged"); }
	void ROC_OnItemUse_Implementation() override { InventoryTest::Add(this, "ROC_OnItemUse"); }
};

class UTestSubItem : public UTestItem
{
	UCLASS_BODY(UTestSubItem, UTestItem, EbbrookInventoryTests)
};

class UTestPairItem : public UTestItem
{
	UCLASS_BODY(UTestPairItem, UTestItem, EbbrookInventoryTests)
public:
	UTestPairItem() { ItemData.MaxCount = 2; }
};

class UTestUnlimitedItem : public UTestItem
{
	UCLASS_BODY(UTestUnlimitedItem, UTestItem, EbbrookInventoryTests)
public:
	UTestUnlimitedItem() { ItemData.MaxCount = 0; }
};

// An item kind that cannot make objects.
class UTestAbstractItem : public UInventoryBaseItem
{
	UCLASS_BODY(UTestAbstractItem, UInventoryBaseItem, EbbrookInventoryTests, CLASS_Abstract)
public:
	virtual void MustBeOverridden() = 0;
};

// Turns the delegates of items and of the inventory into log entries.
class UInventoryListener : public UObject
{
	UCLASS_BODY(UInventoryListener, UObject, EbbrookInventoryTests)
public:
	// The delegates pass no sender, so the handler takes it from Watched; that is why Watch makes
	// a new listener for the item it is given.
	UFUNCTION(HandleChanged)
	void HandleChanged() { InventoryTest::Add(Watched, "OnItemDataChanged"); }
	UFUNCTION(HandleRemove)
	void HandleRemove() { InventoryTest::Add(Watched, "OnItemRemove"); }
	UFUNCTION(HandleRefresh)
	void HandleRefresh() { InventoryTest::Log().push_back("Refresh"); }
	UFUNCTION(HandleSort, FUNC_None, "OutItem")
	void HandleSort(const TArray<UInventoryBaseItem*>& OutItem)
	{
		std::string Entry = "Sort";
		for (const UInventoryBaseItem* Item : OutItem) Entry.append(" ").append(InventoryTest::LabelOf(Item));
		InventoryTest::Log().push_back(Entry);
	}
	const UObject* Watched = nullptr;
};

class InventoryTestBase : public testing::Test
{
protected:
	void SetUp() override
	{
		InventoryTest::Log().clear();
		InventoryTest::Labels().Reset();
		FString Error;
		// A failed start leaves SetUp here with the pointers below still null; gtest then skips
		// the test body but still runs TearDown.
		ASSERT_TRUE(Game.Start(Error)) << TCHAR_TO_UTF8(*Error);
		Engine = Game.Engine;
		World = Game.World;
		Holder = World->SpawnActor<AActor>();
		Inventory = MakeInventory(FIntPoint(4, 2));
	}
	void TearDown() override
	{
		for (UObject* O : Rooted) O->RemoveFromRoot();
		Game.Stop();
	}
	UCP_Inventory* MakeInventory(FIntPoint Size, bool bPaging = false)
	{
		UCP_Inventory* Made = NewObject<UCP_Inventory>(Holder);
		Made->AddToRoot();
		Rooted.Add(Made);
		Made->InventorySize = Size;
		Made->IsEnablePage = bPaging;
		UInventoryListener* L = Listener(Made);
		Made->OnInventoryDataRefresh.AddDynamic(L, &UInventoryListener::HandleRefresh);
		Made->OnInventoryDataSort.AddDynamic(L, &UInventoryListener::HandleSort);
		return Made;
	}
	UInventoryListener* Listener(const UObject* Watched)
	{
		// Dynamic delegates refer to their targets weakly, so an unrooted listener could be
		// collected and its events would quietly vanish from the log.
		UInventoryListener* L = NewObject<UInventoryListener>(GetTransientPackage());
		L->Watched = Watched;
		L->AddToRoot();
		Rooted.Add(L);
		return L;
	}
	// Names the item in the log and listens to its delegates.
	UInventoryBaseItem* Watch(UInventoryBaseItem* Item, const TCHAR* Label)
	{
		InventoryTest::Labels().Add(Item, Label);
		UInventoryListener* L = Listener(Item);
		Item->OnItemDataChanged.AddDynamic(L, &UInventoryListener::HandleChanged);
		Item->OnItemRemove.AddDynamic(L, &UInventoryListener::HandleRemove);
		return Item;
	}
	// A stack of Count units put straight into the list at the next cell.
	UInventoryBaseItem* Stack(UClass* Class, int32 Count, const TCHAR* Label, UCP_Inventory* Into = nullptr)
	{
		UCP_Inventory* Target = Into ? Into : Inventory;
		UInventoryBaseItem* Item = NewObject<UInventoryBaseItem>(Target, Class);
		int32 Page = 0;
		// The index is the list length before the item is added: 0 for the first stack, 1 for the
		// second. Page is a local that is not kept.
		Target->PlaceItemAt(Target->ItemDatas.Num(), Item->ItemData.Location, Page);
		Item->ItemData.Count = Count;
		Item->OwnerComponent = Target;
		Target->ItemDatas.Add(Item);
		return Watch(Item, Label);
	}
	std::vector<std::string> TakeLog()
	{
		// A moved-from vector is valid but its content is unspecified, so the clear below is what
		// guarantees an empty log.
		std::vector<std::string> Out = std::move(InventoryTest::Log());
		InventoryTest::Log().clear();
		return Out;
	}
	// "count@x,y" per listed item, in list order.
	std::vector<std::string> Layout(UCP_Inventory* Of = nullptr) const
	{
		std::vector<std::string> Out;
		for (const UInventoryBaseItem* Item : (Of ? Of : Inventory)->ItemDatas)
		{
			const FItemInformation& D = Item->ItemData;
			Out.push_back(std::to_string(D.Count) + "@" + std::to_string(D.Location.X) + "," + std::to_string(D.Location.Y));
		}
		return Out;
	}

	// Declared before Game, so the clock is built before the engine object and destroyed after it.
	UE::Test::FTestClock Clock{FDateTime(2024, 3, 5, 12, 0, 0), FTimespan::FromHours(1)};
	FStartedGameEngine Game;
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	AActor* Holder = nullptr;
	UCP_Inventory* Inventory = nullptr;
	TArray<UObject*> Rooted;
};

using Strings = std::vector<std::string>;
