// New objects of the widget layer's second group start with the values its table gives: a few
// named defaults, every other reflected property of the class itself none, empty or zero.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
struct FDefault
{
	const TCHAR* Property;
	// The value in the properties' text form.
	const TCHAR* Text;
};

struct FRow
{
	const TCHAR* ClassName;
	// Classes built by now; the others are checked once they exist.
	bool bRequired;
	std::vector<FDefault> Defaults;
};

UClass* FindClassNamed(const TCHAR* Name)
{
	for (TObjectIterator<UClass> It; It; ++It)
	{
		if (It->GetName() == Name)
		{
			return *It;
		}
	}
	return nullptr;
}

// The value's text form, or the text form a value of the property's type takes from the given text.
FString ValueText(const FProperty* Property, const void* Value)
{
	FString Text;
	Property->ExportTextItem_Direct(Text, Value, nullptr, nullptr, 0);
	return Text;
}

struct FScratchValue
{
	const FProperty* Property;
	std::vector<uint8> Storage;
	explicit FScratchValue(const FProperty* InProperty) : Property(InProperty), Storage(size_t(InProperty->GetSize()) + 16)
	{
		Property->InitializeValue(Data());
	}
	~FScratchValue() { Property->DestroyValue(Data()); }
	void* Data()
	{
		const uintptr_t Align = uintptr_t(FMath::Max(Property->GetMinAlignment(), 1));
		return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(Storage.data()) + Align - 1) / Align * Align);
	}
};
}

TEST(VessaWidgetLayerDefaults, NewObjectsStartWithTheTablesValues)
{
	const FRow Rows[] = {
		{TEXT("VessaWorldWidgetComponent"), true,
			{{TEXT("Backend"), TEXT("VessaUIRenderer")}, {TEXT("bUseDesignSize"), TEXT("True")}, {TEXT("DrawSize"), TEXT("(X=1920,Y=1080)")},
				{TEXT("Pivot"), TEXT("(X=0.5,Y=0.5)")}}},
		{TEXT("UISpriteSequencePlayer"), true, {{TEXT("bSnapSpriteSize"), TEXT("True")}}},
		{TEXT("VessaUIGeometryHelper"), true, {}},
		{TEXT("VessaViewModel"), true, {}},
		{TEXT("VessaViewModelSubsystem"), true, {}},
		{TEXT("VessaVisualCustomRaycast"), true, {}},
		{TEXT("VessaUICustomMeshSource"), true, {}},
		{TEXT("VessaWidgetSubObjectBehaviour"), true, {}},
		{TEXT("VessaWidgetTree"), true, {}},
	};
	for (const FRow& Row : Rows)
	{
		UClass* Class = FindClassNamed(Row.ClassName);
		if (!Class)
		{
			EXPECT_FALSE(Row.bRequired) << TCHAR_TO_UTF8(Row.ClassName) << " is missing";
			continue;
		}
		// An abstract class is seen through its default object, made by the same construction.
		UObject* Object = Class->HasAnyClassFlags(CLASS_Abstract) ? Class->GetDefaultObject() : NewObject<UObject>(GetTransientPackage(), Class);
		ASSERT_NE(Object, nullptr) << TCHAR_TO_UTF8(Row.ClassName);
		for (const FDefault& Default : Row.Defaults)
		{
			const FProperty* Property = Class->FindPropertyByName(Default.Property);
			ASSERT_NE(Property, nullptr) << TCHAR_TO_UTF8(Row.ClassName) << "." << TCHAR_TO_UTF8(Default.Property);
			FScratchValue Expected(Property);
			ASSERT_NE(Property->ImportText_Direct(Default.Text, Expected.Data(), nullptr, 0), nullptr) << TCHAR_TO_UTF8(Default.Property);
			EXPECT_EQ(ValueText(Property, Property->ContainerPtrToValuePtr<void>(Object)), ValueText(Property, Expected.Data()))
				<< TCHAR_TO_UTF8(Row.ClassName) << "." << TCHAR_TO_UTF8(Default.Property);
		}
		for (TFieldIterator<FProperty> It(Class); It; ++It)
		{
			const FProperty* Property = *It;
			const bool bNamed = std::any_of(Row.Defaults.begin(), Row.Defaults.end(),
				[Property](const FDefault& D) { return Property->GetFName() == FName(D.Property); });
			// Inherited properties are their own classes' to set.
			if (bNamed || Property->GetOwnerStruct() != Class)
			{
				continue;
			}
			FScratchValue Empty(Property);
			EXPECT_EQ(ValueText(Property, Property->ContainerPtrToValuePtr<void>(Object)), ValueText(Property, Empty.Data()))
				<< TCHAR_TO_UTF8(Row.ClassName) << "." << TCHAR_TO_UTF8(Property->GetName());
		}
	}
}
