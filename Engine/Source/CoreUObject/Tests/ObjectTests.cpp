#include "ExampleClasses.h"

#include <gtest/gtest.h>

TEST(ObjectTests, OuterAndPathNames)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Maps/A"));
	UExampleWidget* Asset = NewObject<UExampleWidget>(Package, TEXT("A"));
	UExampleWidget* Sub = NewObject<UExampleWidget>(Asset, TEXT("Sub"));
	UExampleWidget* Deep = NewObject<UExampleWidget>(Sub, TEXT("Deep"));
	EXPECT_EQ(Asset->GetPathName(), FString(TEXT("/Game/Maps/A.A")));
	EXPECT_EQ(Sub->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub")));
	EXPECT_EQ(Deep->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub.Deep")));
	EXPECT_EQ(Deep->GetPathName(Asset), FString(TEXT("Sub.Deep")));
	EXPECT_EQ(Deep->GetFullName(), FString(TEXT("ExampleWidget /Game/Maps/A.A:Sub.Deep")));
	EXPECT_EQ(Deep->GetOutermost(), Package);
	EXPECT_EQ(Deep->GetTypedOuter<UPackage>(), Package);
	EXPECT_EQ(StaticFindObject(UExampleWidget::StaticClass(), nullptr, TEXT("/Game/Maps/A.A:Sub.Deep")), Deep);
	EXPECT_EQ(UExampleWidget::StaticClass()->GetPathName(), FString(TEXT("/Script/CoreUObjectTests.ExampleWidget")));
}

#include "UObject/UObjectIterator.h"
#include "UObject/WeakInterfacePtr.h"

TEST(ObjectTests, IteratorSkipsDefaultsArchetypesAndGarbage)
{
	UExampleButton* Live = NewObject<UExampleButton>();
	UExampleButton* Gone = NewObject<UExampleButton>();
	UExampleButton* Archetype = NewObject<UExampleButton>(GetTransientPackage(), NAME_None, RF_ArchetypeObject);
	GetDefault<UExampleButton>();
	Gone->MarkAsGarbage();
	TArray<UExampleButton*> Seen;
	for (TObjectIterator<UExampleButton> It; It; ++It) Seen.Add(*It);
	EXPECT_TRUE(Seen.Contains(Live));
	EXPECT_FALSE(Seen.Contains(Gone));
	EXPECT_FALSE(Seen.Contains(Archetype));
	for (UExampleButton* B : Seen) EXPECT_FALSE(B->HasAnyFlags(RF_ClassDefaultObject));
	int32 Widgets = 0;
	for (UExampleWidget* W : TObjectRange<UExampleWidget>()) Widgets += W == Live;
	EXPECT_EQ(Widgets, 1);
}

TEST(ObjectTests, ClassesCastsAndInterfacePointers)
{
	UExampleButton* Button = NewObject<UExampleButton>();
	UObject* AsObject = Button;
	EXPECT_EQ(Cast<UExampleWidget>(AsObject), Button);
	EXPECT_EQ(Cast<UExampleViewModel>(AsObject), nullptr);
	EXPECT_EQ(Cast<UExampleWidget>(static_cast<UObject*>(nullptr)), nullptr);
	EXPECT_TRUE(UExampleButton::StaticClass()->IsChildOf(UExampleWidget::StaticClass()));
	EXPECT_FALSE(UExampleWidget::StaticClass()->IsChildOf(UExampleButton::StaticClass()));
	EXPECT_EQ(UExampleButton::StaticClass()->GetSuperClass(), UExampleWidget::StaticClass());
	EXPECT_TRUE(UExampleButton::StaticClass()->HasAnyClassFlags(CLASS_Native));
	IExampleClickable* Clickable = Cast<IExampleClickable>(AsObject);
	ASSERT_NE(Clickable, nullptr);
	EXPECT_EQ(Clickable->_getUObject(), AsObject);
	EXPECT_EQ(Cast<UExampleButton>(Clickable), Button);

	TWeakInterfacePtr<IExampleClickable> Weak(Button);
	EXPECT_EQ(Weak.Get(), Clickable);
	Button->MarkAsGarbage();
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_EQ(Weak.GetObject(), nullptr);
}
