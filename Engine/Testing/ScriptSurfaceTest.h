#pragma once
// What a script, a data-driven binding or an editor sees of a class, read back through its
// reflection: a function's parameter names and flags, a field's flags. Every module's tests of
// its script surface check the same things the same way, so the checks live here once; the
// helpers are inline in one named namespace so that the test files of a unity batch share them.
#include "Containers/UnrealString.h"
#include "UObject/Class.h"
#include "UObject/NameTypes.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ScriptSurface
{
// A field scripts read but never write.
inline constexpr EPropertyFlags ScriptReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
// A field the details panel shows but does not let anyone edit.
inline constexpr EPropertyFlags EditorReadOnly = CPF_Edit | CPF_EditConst;
// A field edited on the class defaults only, never on a placed instance.
inline constexpr EPropertyFlags OnDefaults = CPF_Edit | CPF_DisableEditOnInstance;
// A query: a node without an execution pin that leaves its object as it was.
inline constexpr EFunctionFlags PureQuery = FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const;

// Names compare as the engine's names do, without regard to case: a name keeps the spelling it
// was first registered with anywhere in the process, which another function's parameter of the
// same name may have given it. The names are identifiers, so folding ASCII is enough.
inline std::string Folded(std::string Text)
{
	for (char& C : Text) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
	return Text;
}

inline std::vector<std::string> Folded(std::vector<std::string> Names)
{
	for (std::string& Name : Names) Name = Folded(std::move(Name));
	return Names;
}

// The parameters a call node shows, in order, spelled as the name table holds them; the
// return value is not one of them.
inline std::vector<std::string> ParamNames(const UFunction* Function)
{
	std::vector<std::string> Names;
	for (TFieldIterator<FProperty> It(Function); It; ++It)
		if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm)) Names.push_back(It->GetName().ToUTF8());
	return Names;
}

inline std::vector<std::string> FoldedParamNames(const UFunction* Function)
{
	return Folded(ParamNames(Function));
}

inline std::vector<std::string> OwnFunctionNames(const UClass* Class)
{
	std::vector<std::string> Names;
	for (const UFunction* Function : Class->GetOwnFunctions()) Names.push_back(Function->GetName().ToUTF8());
	return Names;
}

inline UFunction* Find(UClass* Class, const TCHAR* Name)
{
	return Class->FindFunctionByName(FName(Name));
}

// For a call made by name right away: a missing function fails the test and the call then
// goes nowhere.
inline UFunction* FindOrFail(UObject* Object, const TCHAR* Name)
{
	UFunction* Function = Object->FindFunction(FName(Name));
	EXPECT_NE(Function, nullptr) << FString(Name).ToUTF8();
	return Function;
}

// One function as a script finds it by name: its parameters in order and the flags it must
// and must not carry.
struct FFunctionCase
{
	UClass* Class;
	const char* Name;
	std::vector<std::string> Params;
	EFunctionFlags Has;
	EFunctionFlags HasNot;
};

enum class ENameSpelling
{
	// The parameter names must be spelled as listed.
	Exact,
	// The parameter names match without regard to case (see Folded).
	AnyCase,
};

inline void ExpectFunctions(std::span<const FFunctionCase> Cases, ENameSpelling Spelling)
{
	for (const FFunctionCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Class->GetName().ToUTF8() + "." + Case.Name);
		const UFunction* Function = Case.Class->FindFunctionByName(FName(UTF8_TO_TCHAR(Case.Name)));
		if (!Function)
		{
			ADD_FAILURE() << "no such function";
			continue;
		}
		EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Has));
		EXPECT_FALSE(Function->HasAnyFunctionFlags(Case.HasNot));
		if (Spelling == ENameSpelling::Exact)
			EXPECT_EQ(ParamNames(Function), Case.Params);
		else
			EXPECT_EQ(FoldedParamNames(Function), Folded(Case.Params));
	}
}

// One reflected field and the flags it must and must not carry.
struct FFieldCase
{
	UStruct* Owner;
	const TCHAR* Field;
	EPropertyFlags Has;
	EPropertyFlags HasNot;
};

inline void ExpectFields(std::span<const FFieldCase> Cases)
{
	for (const FFieldCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Owner->GetName().ToUTF8() + "." + FString(Case.Field).ToUTF8());
		const FProperty* Property = Case.Owner->FindPropertyByName(FName(Case.Field));
		if (!Property)
		{
			ADD_FAILURE() << "no such field";
			continue;
		}
		EXPECT_TRUE(Property->HasAllPropertyFlags(Case.Has));
		EXPECT_FALSE(Property->HasAnyPropertyFlags(Case.HasNot));
	}
}

// The default a call node fills a parameter with, as the native declaration wrote it; none
// when the parameter has no default.
inline std::optional<std::string> ParamDefault(const UFunction* Function, const char* Param)
{
	FString Key(TEXT("CPP_Default_"));
	Key += UTF8_TO_TCHAR(Param);
	const FString* Text = Function->FindMetaData(FName(Key));
	if (!Text) return std::nullopt;
	return Text->ToUTF8();
}

// Registers every class of a module with its functions. A parameter default that does not read
// as its type stops the program where its class is first used, and a class no test happens to
// touch would carry such a slip into the game; this makes every class be used once. Returns the
// number of classes, so a caller can tell the module's package was found at all.
inline int32 RegisterEveryClassOf(const TCHAR* Module)
{
	const FString Package = FString(TEXT("/Script/")) + Module + TEXT(".");
	TArray<UClass*> Classes;
	for (TObjectIterator<UClass> It; It; ++It)
		if (It->GetPathName().StartsWith(Package)) Classes.Add(*It);
	// Registering makes objects of its own, so the walk above is finished first.
	for (UClass* Class : Classes) Class->FindFunctionByName(NAME_None);
	return Classes.Num();
}
}
