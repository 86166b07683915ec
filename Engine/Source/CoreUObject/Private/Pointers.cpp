/*
 * Objects are referred to here by path, by weak pointer or by name, so a target may be missing and
 * each use has to resolve it again. A soft path is split into its parts once, by SetPath, and
 * joined again by ToString to find or load the object. A soft pointer keeps a weak cache in front
 * of that lookup. A script delegate pairs a weak target with a function name that is looked up at
 * call time, and a multicast delegate runs a list of such pairs.
 */
#include "ObjectSystem.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UObjectGlobals.h"

using namespace UE::CoreUObject::Private;

// Soft paths -------------------------------------------------------------------------------------

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object) SetPath(Object->GetPathName());
}

// Cuts at the first dot and then at the first colon after it: /Game/M.M:Level.Actor gives package
// /Game/M, asset M and sub-path Level.Actor. Text without a dot becomes the package name as a
// whole.
void FSoftObjectPath::SetPath(const FString& InPath)
{
	Reset();
	FString Path = InPath.TrimStartAndEnd().TrimQuotes();
	// Class'/Path.Object' -> /Path.Object
	const int32 Quote = Path.Find(TEXT("'"));
	// In Class'/Game/A.B' the first quote is at 5 and the length is 16, so Mid(6, 9) keeps
	// /Game/A.B. The length test skips a text whose only quote is its last character.
	if (Quote != INDEX_NONE && Path.EndsWith(TEXT("'")) && Path.Len() > Quote + 1) Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
	// ExportTextItem writes a null path as None, so None has to read back as one.
	if (Path.IsEmpty() || Path == TEXT("None")) return;
	const int32 Dot = Path.Find(TEXT("."));
	if (Dot == INDEX_NONE)
	{
		PackageName = FName(*Path);
		return;
	}
	PackageName = FName(*Path.Left(Dot));
	FString Rest = Path.Mid(Dot + 1);
	const int32 Colon = Rest.Find(TEXT(":"));
	if (Colon != INDEX_NONE)
	{
		AssetName = FName(*Rest.Left(Colon));
		SubPathString = Rest.Mid(Colon + 1);
	}
	else
	{
		AssetName = FName(*Rest);
	}
}

FString FSoftObjectPath::GetAssetPathString() const
{
	if (IsNull()) return FString();
	return AssetName.IsNone() ? PackageName.ToString() : PackageName.ToString() + TEXT(".") + AssetName.ToString();
}

FString FSoftObjectPath::ToString() const
{
	FString Result = GetAssetPathString();
	if (!SubPathString.IsEmpty()) Result += TEXT(":") + SubPathString;
	return Result;
}

bool FSoftObjectPath::ExportTextItem(FString& ValueStr, const FSoftObjectPath&, UObject*, int32, UObject*) const
{
	ValueStr += IsNull() ? FString(TEXT("None")) : ToString();
	return true;
}

// Moves Buffer past what it read, so the caller can go on from there. Bare text ends before a
// comma or closing bracket, which stay in the buffer. An unclosed quote fails before SetPath, so
// the path keeps its value.
bool FSoftObjectPath::ImportTextItem(const TCHAR*& Buffer, int32, UObject*, FOutputDevice*)
{
	if (!Buffer) return false;
	while (*Buffer == u' ' || *Buffer == u'\t') ++Buffer;
	FString Text;
	if (*Buffer == u'"')
	{
		for (++Buffer; *Buffer && *Buffer != u'"'; ++Buffer)
		{
			// The character after a backslash is taken as it is, so an escaped quote does not end
			// the text. The test of Buffer[1] keeps the loop from stepping over the terminator.
			if (*Buffer == u'\\' && Buffer[1]) ++Buffer;
			Text.AppendChar(*Buffer);
		}
		if (*Buffer != u'"') return false;
		++Buffer;
	}
	else
	{
		for (; *Buffer && *Buffer != u',' && *Buffer != u')'; ++Buffer) Text.AppendChar(*Buffer);
	}
	SetPath(Text);
	return true;
}

UObject* FSoftObjectPath::ResolveObject() const
{
	if (IsNull()) return nullptr;
	return StaticFindObject(nullptr, nullptr, *ToString());
}

UObject* FSoftObjectPath::TryLoad() const
{
	if (IsNull()) return nullptr;
	if (UObject* Found = ResolveObject()) return Found;
	return StaticLoadObject(UObject::StaticClass(), nullptr, *ToString());
}

UObject* FSoftObjectPtr::Get() const
{
	// When the weak pointer no longer resolves, the path is searched again, so an object recreated
	// under the same path is found. This does not load anything; LoadSynchronous adds that step.
	if (UObject* Cached = Weak.Get()) return Cached;
	if (Path.IsNull()) return nullptr;
	UObject* Found = Path.ResolveObject();
	if (Found) Weak = Found;
	return Found;
}

UObject* FSoftObjectPtr::LoadSynchronous() const
{
	if (UObject* Found = Get()) return Found;
	UObject* Loaded = Path.TryLoad();
	if (Loaded) Weak = Loaded;
	return Loaded;
}

// Script delegates -------------------------------------------------------------------------------

void FScriptDelegate::BindUFunction(UObject* InObject, FName InFunctionName)
{
	Object = InObject;
	FunctionName = InFunctionName;
}

bool FScriptDelegate::IsBound() const
{
	UObject* Target = Object.Get();
	return Target && !FunctionName.IsNone() && Target->FindFunction(FunctionName) != nullptr;
}

bool FScriptDelegate::IsBoundToObject(const void* InObject) const
{
	// Without the null test, a null InObject would match a delegate that has no target.
	return InObject && Object.GetEvenIfUnreachable() == InObject;
}

UObject* FScriptDelegate::GetUObject() const { return Object.Get(); }
UObject* FScriptDelegate::GetUObjectEvenIfUnreachable() const { return Object.GetEvenIfUnreachable(); }

void FScriptDelegate::ProcessDelegate(void* Parameters, int32 ParmsSize) const
{
	UObject* Target = Object.Get();
	if (!Target) return;
	UFunction* Function = Target->FindFunction(FunctionName);
	if (!Function) return;
	// A negative ParmsSize skips this check. Otherwise the sizes must agree, because the function
	// reads Parameters by its own layout.
	if (ParmsSize >= 0 && Function->ParmsSize != ParmsSize)
	{
		UE_LOG(LogUObject, Error, TEXT("Delegate bound to %s: its parameters do not match the delegate's"), *ToString());
		return;
	}
	Target->ProcessEvent(Function, Parameters);
}

FString FScriptDelegate::ToString() const
{
	UObject* Target = Object.Get();
	return Target ? Target->GetPathName() + TEXT(".") + FunctionName.ToString() : FString(TEXT("None"));
}

bool FMulticastScriptDelegate::IsBound() const
{
	for (const FScriptDelegate& D : InvocationList)
	{
		if (D.IsBound()) return true;
	}
	return false;
}

bool FMulticastScriptDelegate::Contains(const FScriptDelegate& Delegate) const
{
	return InvocationList.Contains(Delegate);
}

bool FMulticastScriptDelegate::Contains(const UObject* InObject, FName InFunctionName) const
{
	for (const FScriptDelegate& D : InvocationList)
	{
		if (D.IsBoundToObject(InObject) && D.GetFunctionName() == InFunctionName) return true;
	}
	return false;
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& Delegate)
{
	Compact();
	if (!InvocationList.Contains(Delegate)) InvocationList.Add(Delegate);
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& Delegate)
{
	InvocationList.Remove(Delegate);
}

void FMulticastScriptDelegate::Remove(const UObject* InObject, FName InFunctionName)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& D) { return D.IsBoundToObject(InObject) && D.GetFunctionName() == InFunctionName; });
}

void FMulticastScriptDelegate::RemoveAll(const UObject* InObject)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& D) { return D.IsBoundToObject(InObject); });
}

void FMulticastScriptDelegate::Compact() const
{
	// Drops an entry only when its object is gone even for a lookup that accepts unreachable ones.
	// The method is const, so InvocationList has to be mutable.
	InvocationList.RemoveAll([](const FScriptDelegate& D) { return D.GetUObjectEvenIfUnreachable() == nullptr; });
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Parameters, int32 ParmsSize) const
{
	// A handler may bind or unbind while the list runs, which would disturb a loop over the live
	// list. With the copy, an entry added during the call waits for the next one, and an entry
	// removed during it is still called.
	const TArray<FScriptDelegate> Copy = InvocationList;
	for (const FScriptDelegate& D : Copy) D.ProcessDelegate(Parameters, ParmsSize);
}

TArray<UObject*> FMulticastScriptDelegate::GetAllObjects() const
{
	TArray<UObject*> Result;
	for (const FScriptDelegate& D : InvocationList)
	{
		if (UObject* O = D.GetUObject()) Result.Add(O);
	}
	return Result;
}

namespace UE::CoreUObject::Private
{
FName FunctionNameFromQualified(const TCHAR* Qualified)
{
	const FString Text(Qualified);
	int32 Start = 0;
	const int32 Colons = Text.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	// Keeps what follows the last scope mark: &UMyClass::OnHit gives OnHit. Without one, as in
	// &OnHit, the ampersand is removed below.
	if (Colons != INDEX_NONE) Start = Colons + 2;
	FString Name = Text.Mid(Start).TrimStartAndEnd();
	Name.RemoveFromStart(TEXT("&"));
	return FName(*Name);
}
}
