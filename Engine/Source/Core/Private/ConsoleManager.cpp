/*
 * Implements the process-wide registry of console variables and commands, looked up by
 * case-insensitive name. Registration goes through AddVariable or AddCommand into Add, which owns
 * the object, lists it under its folded name and applies a value that was deferred or kept for
 * that name. Text from the console or from SetOrDeferVariable reaches a variable through TrySet,
 * which checks the set-by priority, parses the text with ParseValue, stores it and then runs the
 * listeners. Unregistering only flags an object and may keep its value, so a later registration of
 * the same name and kind can take it up again. The manager's mutex guards the name maps, while
 * each variable has its own mutex for writes; the manager's lock is released before a variable is
 * set.
 */
#include "HAL/IConsoleManager.h"

#include "CoreGlobals.h"
#include "Misc/OutputDevice.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Makes the map key for a name. Only ASCII letters are folded, by adding 32, so 'A' (65) becomes
// 'a' (97) and other characters keep their case. Both maps are keyed this way, so every lookup
// must fold first; "r.Foo" and "R.FOO" both give "r.foo". A null name gives the empty key.
std::u16string FoldName(const TCHAR* Name)
{
	std::u16string Folded(Name ? Name : TEXT(""));
	for (char16_t& C : Folded)
	{
		if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
	}
	return Folded;
}

// Out is written only on a match, so callers can go on to try the text as a number after a false
// return.
bool ParseBoolWord(const FString& Text, bool& Out)
{
	for (const TCHAR* Word : {TEXT("true"), TEXT("on"), TEXT("yes")})
	{
		if (Text.Equals(Word, ESearchCase::IgnoreCase)) { Out = true; return true; }
	}
	for (const TCHAR* Word : {TEXT("false"), TEXT("off"), TEXT("no")})
	{
		if (Text.Equals(Word, ESearchCase::IgnoreCase)) { Out = false; return true; }
	}
	return false;
}

// Numbers are read in the C locale whatever the process's locale says.
bool ParseNumber(const FString& In, double& Out)
{
	std::string Text = In.TrimStartAndEnd().ToUTF8();
	// from_chars rejects a leading plus, so "+5" is cut to "5" first.
	if (!Text.empty() && Text[0] == '+') Text.erase(0, 1);
	if (Text.empty()) return false;
	double Value = 0;
	const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
	// The whole text must be consumed, so "10abc" fails instead of reading as 10. from_chars also
	// accepts "inf" and "nan", which the isfinite test turns away, and "1e999" fails through
	// Error.
	if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value)) return false;
	Out = Value;
	return true;
}

// The ParseValue overloads share a contract: they return false and leave Out alone when the text
// does not fit the type. The getters for string variables rely on this to fall back to their zero
// defaults.
bool ParseValue(const FString& In, bool& Out)
{
	const FString Text = In.TrimStartAndEnd();
	if (ParseBoolWord(Text, Out)) return true;
	double Number = 0;
	if (!ParseNumber(Text, Number)) return false;
	// Any nonzero number counts as true, so "0.5" and "-1" both give true.
	Out = Number != 0;
	return true;
}

bool ParseValue(const FString& In, int32& Out)
{
	const FString Text = In.TrimStartAndEnd();
	bool Word = false;
	if (ParseBoolWord(Text, Word)) { Out = Word ? 1 : 0; return true; }
	double Number = 0;
	if (!ParseNumber(Text, Number)) return false;
	// The range is tested while the number is still a double, because casting an out-of-range
	// double to int32 is undefined. Both limits are exact in a double: "-2147483648" passes and
	// "2147483648" fails.
	if (Number >= 2147483648.0 || Number < -2147483648.0) return false;
	// The cast drops the fraction toward zero: "2.9" gives 2 and "-2.9" gives -2.
	Out = static_cast<int32>(Number);
	return true;
}

bool ParseValue(const FString& In, float& Out)
{
	const FString Text = In.TrimStartAndEnd();
	bool Word = false;
	if (ParseBoolWord(Text, Word)) { Out = Word ? 1.f : 0.f; return true; }
	double Number = 0;
	// A finite double can still be too large for a float: "1e39" parses but is refused here,
	// before the narrowing cast.
	if (!ParseNumber(Text, Number) || std::fabs(Number) > std::numeric_limits<float>::max()) return false;
	Out = static_cast<float>(Number);
	return true;
}

// String variables take the text as it is, spaces included, and never fail to parse.
bool ParseValue(const FString& In, FString& Out)
{
	Out = In;
	return true;
}

// The words written here are ones ParseBoolWord accepts, so a bool kept as text by Unregister
// reads back as the same value.
FString ValueToString(bool Value) { return Value ? TEXT("true") : TEXT("false"); }
FString ValueToString(int32 Value) { return FString::FromInt(Value); }
FString ValueToString(float Value) { return FString::Printf(TEXT("%g"), Value); }
FString ValueToString(const FString& Value) { return Value; }

// An object that is none of the four variable types is reported as a command.
const TCHAR* KindName(IConsoleObject* Object)
{
	if (Object->IsVariableBool()) return TEXT("bool");
	if (Object->IsVariableInt()) return TEXT("int");
	if (Object->IsVariableFloat()) return TEXT("float");
	if (Object->IsVariableString()) return TEXT("string");
	return TEXT("command");
}

// Shared name, help and flags for variables and commands. Null help is stored as an empty string,
// so GetHelp gives a valid pointer, which stays good only until SetHelp replaces the text.
template <typename BaseType>
class TConsoleObjectBase : public BaseType
{
public:
	TConsoleObjectBase(const TCHAR* InName, const TCHAR* InHelp, uint32 InFlags)
		: Name(InName), Help(InHelp ? InHelp : TEXT("")), Flags(InFlags) {}

	const TCHAR* GetHelp() const override { return *Help; }
	void SetHelp(const TCHAR* InHelp) override { Help = InHelp ? InHelp : TEXT(""); }
	EConsoleVariableFlags GetFlags() const override { return static_cast<EConsoleVariableFlags>(Flags.load(std::memory_order_relaxed)); }
	void SetFlags(EConsoleVariableFlags InFlags) override { Flags.store(InFlags, std::memory_order_relaxed); }
	const FString& GetName() const { return Name; }

protected:
	FString Name;
	FString Help;
	// Holds both the option bits and, under ECVF_SetByMask, the level of the last successful set.
	// It is atomic so that flags can be tested without taking a lock.
	std::atomic<uint32> Flags;
};

// Holds the setting protocol common to owned and bound variables. Derived classes supply Store,
// which parses and writes the value, and the getters.
class FConsoleVariableBase : public TConsoleObjectBase<IConsoleVariable>
{
public:
	using TConsoleObjectBase::TConsoleObjectBase;

	IConsoleVariable* AsVariable() override { return this; }

	// Same path as TrySet with the result dropped; a refused value shows up only as a log warning.
	void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy) override { TrySet(InValue, SetBy); }

	// Returns true only when the value was stored. Priority check, store, flag update and
	// listeners all run under one lock, so two setting threads cannot interleave. ECVF_ReadOnly is
	// not checked here; ProcessUserConsoleInput does that for typed input.
	bool TrySet(const TCHAR* InValue, EConsoleVariableFlags SetBy) override
	{
		const uint32 NewSetBy = SetBy & ECVF_SetByMask;
		std::lock_guard Lock(Mutex);
		const uint32 OldSetBy = Flags.load(std::memory_order_relaxed) & ECVF_SetByMask;
		// An equal level passes, so a second set from the console replaces the first. Only a
		// numerically lower level is refused.
		if (NewSetBy < OldSetBy)
		{
			UE_LOG(LogConsoleManager, Warning, TEXT("Setting the console variable '%s' with 'SetBy%s' was ignored as it is lower priority than the previous 'SetBy%s'. Value remains '%s'"),
				*Name, GetConsoleVariableSetByName(static_cast<EConsoleVariableFlags>(NewSetBy)),
				GetConsoleVariableSetByName(static_cast<EConsoleVariableFlags>(OldSetBy)), *GetString());
			return false;
		}
		// Store parses before it writes, so on failure both the old value and its set-by level
		// stay in force.
		if (!Store(FString(InValue ? InValue : TEXT(""))))
		{
			UE_LOG(LogConsoleManager, Warning, TEXT("The console variable '%s' takes %s values, not '%s'. Value remains '%s'"),
				*Name, KindName(this), InValue ? InValue : TEXT(""), *GetString());
			return false;
		}
		// Replaces only the set-by bits and leaves the option bits as they were. This comes after
		// Store so that a rejected value cannot raise the priority, and before the listeners so
		// that they see the new level.
		Flags.store((Flags.load(std::memory_order_relaxed) & ~static_cast<uint32>(ECVF_SetByMask)) | NewSetBy, std::memory_order_relaxed);
		// Listeners run on the setting thread, after the value is visible to every reader.
		OnChangedCallback.ExecuteIfBound(this);
		// Listeners run on every successful set, even if the new value equals the old one.
		OnChanged.Broadcast(this);
		return true;
	}

	void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) override
	{
		std::lock_guard Lock(Mutex);
		OnChangedCallback = Callback;
	}
	FConsoleVariableMulticastDelegate& OnChangedDelegate() override { return OnChanged; }

protected:
	// Called with Mutex held. An implementation must return false without touching the current
	// value when Text does not parse.
	virtual bool Store(const FString& Text) = 0;

private:
	// Recursive because listeners run while it is held, and one may set this same variable again
	// from the same thread.
	std::recursive_mutex Mutex;
	FConsoleVariableDelegate OnChangedCallback;
	FConsoleVariableMulticastDelegate OnChanged;
};

// A variable that owns its value in Data. Each getter converts from T, so a float variable holding
// 0.5 gives true from GetBool and 0 from GetInt.
template <typename T>
class TConsoleVariable final : public FConsoleVariableBase
{
public:
	TConsoleVariable(const TCHAR* InName, const T& DefaultValue, const TCHAR* InHelp, uint32 InFlags)
		: FConsoleVariableBase(InName, InHelp, InFlags), Data(DefaultValue) {}

	bool GetBool() const override
	{
		// A string is parsed on each call and a failed parse leaves Out at its default: "on" gives
		// true, while "hello" gives false here and 0 from the numeric getters.
		if constexpr (std::is_same_v<T, FString>) { bool Out = false; ParseValue(Data.GetValueOnAnyThread(), Out); return Out; }
		else return Data.GetValueOnAnyThread() != 0;
	}
	int32 GetInt() const override
	{
		if constexpr (std::is_same_v<T, FString>) { int32 Out = 0; ParseValue(Data.GetValueOnAnyThread(), Out); return Out; }
		else return static_cast<int32>(Data.GetValueOnAnyThread());
	}
	float GetFloat() const override
	{
		if constexpr (std::is_same_v<T, FString>) { float Out = 0; ParseValue(Data.GetValueOnAnyThread(), Out); return Out; }
		else return static_cast<float>(Data.GetValueOnAnyThread());
	}
	FString GetString() const override { return ValueToString(Data.GetValueOnAnyThread()); }

	bool IsVariableBool() const override { return std::is_same_v<T, bool>; }
	bool IsVariableInt() const override { return std::is_same_v<T, int32>; }
	bool IsVariableFloat() const override { return std::is_same_v<T, float>; }
	bool IsVariableString() const override { return std::is_same_v<T, FString>; }
	// Callers get a pointer to the live storage, and only for the matching type; if constexpr is
	// needed because &Data has the wrong type in the other instantiations.
	TConsoleVariableData<bool>* AsVariableBool() override { if constexpr (std::is_same_v<T, bool>) return &Data; else return nullptr; }
	TConsoleVariableData<int32>* AsVariableInt() override { if constexpr (std::is_same_v<T, int32>) return &Data; else return nullptr; }
	TConsoleVariableData<float>* AsVariableFloat() override { if constexpr (std::is_same_v<T, float>) return &Data; else return nullptr; }
	TConsoleVariableData<FString>* AsVariableString() override { if constexpr (std::is_same_v<T, FString>) return &Data; else return nullptr; }

protected:
	bool Store(const FString& Text) override
	{
		T Value{};
		if (!ParseValue(Text, Value)) return false;
		Data.SetValue(Value);
		return true;
	}

private:
	TConsoleVariableData<T> Data;
};

// Bound to a module's own variable, which its readers read directly, without a lock. Numbers
// are loaded and stored as relaxed atomics, so a module whose worker threads read the variable
// with relaxed atomic loads (std::atomic_ref) sees whole values and no data race; plain readers
// on the setting thread are unaffected.
template <typename T>
class TConsoleVariableRef final : public FConsoleVariableBase
{
public:
	// Keeps a reference, not a copy, so InRef must outlive every read or set made through this
	// object.
	TConsoleVariableRef(const TCHAR* InName, T& InRef, const TCHAR* InHelp, uint32 InFlags)
		: FConsoleVariableBase(InName, InHelp, InFlags), Ref(InRef) {}

	bool GetBool() const override
	{
		if constexpr (std::is_same_v<T, FString>) { bool Out = false; ParseValue(Ref, Out); return Out; }
		else return Load() != 0;
	}
	int32 GetInt() const override
	{
		if constexpr (std::is_same_v<T, FString>) { int32 Out = 0; ParseValue(Ref, Out); return Out; }
		else return static_cast<int32>(Load());
	}
	float GetFloat() const override
	{
		if constexpr (std::is_same_v<T, FString>) { float Out = 0; ParseValue(Ref, Out); return Out; }
		else return static_cast<float>(Load());
	}
	FString GetString() const override
	{
		if constexpr (std::is_same_v<T, FString>) return ValueToString(Ref);
		else return ValueToString(Load());
	}

	bool IsVariableBool() const override { return std::is_same_v<T, bool>; }
	bool IsVariableInt() const override { return std::is_same_v<T, int32>; }
	bool IsVariableFloat() const override { return std::is_same_v<T, float>; }
	bool IsVariableString() const override { return std::is_same_v<T, FString>; }

protected:
	bool Store(const FString& Text) override
	{
		T Value{};
		if (!ParseValue(Text, Value)) return false;
		// std::atomic_ref needs a trivially copyable type, which FString is not, so strings are
		// assigned directly.
		if constexpr (std::is_same_v<T, FString>) Ref = Value;
		else std::atomic_ref<T>(Ref).store(Value, std::memory_order_relaxed);
		return true;
	}

private:
	T Load() const
	{
		// Load is instantiated only where it is called, so the assert stays silent for string
		// variables as long as their branches above read Ref directly.
		static_assert(!std::is_same_v<T, FString>);
		return std::atomic_ref<T>(Ref).load(std::memory_order_relaxed);
	}

	T& Ref;
};

// Adapts the several delegate signatures to one handler type; the manager's RegisterConsoleCommand
// overloads wrap each delegate in a lambda that ignores the arguments it does not take.
class FConsoleCommand final : public TConsoleObjectBase<IConsoleCommand>
{
public:
	using FHandler = TFunction<bool(const TArray<FString>&, UWorld*, FOutputDevice&)>;
	FConsoleCommand(const TCHAR* InName, const TCHAR* InHelp, uint32 InFlags, FHandler InHandler)
		: TConsoleObjectBase(InName, InHelp, InFlags), Handler(std::move(InHandler)) {}

	IConsoleCommand* AsCommand() override { return this; }
	bool Execute(const TArray<FString>& Args, UWorld* InWorld, FOutputDevice& OutputDevice) override
	{
		return Handler(Args, InWorld, OutputDevice);
	}

private:
	FHandler Handler;
};

// The registry behind IConsoleManager::Get. An entry stays in Objects after unregistering, hidden
// by the ECVF_Unregistered flag, so that its kept value is there for the next registration of that
// name.
class FConsoleManager final : public IConsoleManager
{
public:
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariable<bool>>(Name, DefaultValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariable<int32>>(Name, DefaultValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariable<float>>(Name, DefaultValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const TCHAR* DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariable<FString>>(Name, FString(DefaultValue ? DefaultValue : TEXT("")), Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariable<FString>>(Name, DefaultValue, Help, Flags);
	}
	// RefValue is passed on as an lvalue so that it binds to the caller's own variable all the way
	// down. The variable's current content serves as the default.
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, bool& RefValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariableRef<bool>>(Name, RefValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, int32& RefValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariableRef<int32>>(Name, RefValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, float& RefValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariableRef<float>>(Name, RefValue, Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, FString& RefValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable<TConsoleVariableRef<FString>>(Name, RefValue, Help, Flags);
	}

	// The lambda captures a copy of the delegate, so the caller's Command need not outlive this
	// call.
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>&, UWorld*, FOutputDevice&) { return Command.ExecuteIfBound(); });
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>& Args, UWorld*, FOutputDevice&) { return Command.ExecuteIfBound(Args); });
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>&, UWorld* World, FOutputDevice&) { return Command.ExecuteIfBound(World); });
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldAndArgsDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>& Args, UWorld* World, FOutputDevice&) { return Command.ExecuteIfBound(Args, World); });
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar) { return Command.ExecuteIfBound(Args, World, Ar); });
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithOutputDeviceDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Flags, [Command](const TArray<FString>&, UWorld*, FOutputDevice& Ar) { return Command.ExecuteIfBound(Ar); });
	}

	// Looks the object up by pointer, so an object that Add returned without listing matches no
	// entry and is left alone.
	void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState) override
	{
		if (Object == nullptr) return;
		std::lock_guard Lock(Mutex);
		for (auto& [Key, Entry] : Objects)
		{
			if (Entry.Object == Object)
			{
				Unregister(Entry, bKeepState);
				return;
			}
		}
	}
	void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState) override
	{
		std::lock_guard Lock(Mutex);
		auto Found = Objects.find(FoldName(Name));
		if (Found != Objects.end()) Unregister(Found->second, bKeepState);
	}

	// Unregistered entries are treated as absent even though they are still in the map.
	IConsoleObject* FindConsoleObject(const TCHAR* Name, bool) const override
	{
		std::lock_guard Lock(Mutex);
		auto Found = Objects.find(FoldName(Name));
		if (Found == Objects.end() || Found->second.Object->TestFlags(ECVF_Unregistered)) return nullptr;
		return Found->second.Object;
	}
	// Gives null for a command as well as for an unknown name.
	IConsoleVariable* FindConsoleVariable(const TCHAR* Name, bool bTrackFrequentCalls) const override
	{
		IConsoleObject* Object = FindConsoleObject(Name, bTrackFrequentCalls);
		return Object ? Object->AsVariable() : nullptr;
	}

	// Visits objects in the order of their folded names, since Objects is a sorted map. Names and
	// pointers are copied first; the pointers stay valid because objects are never freed, though
	// an object unregistered by an earlier visit is still visited.
	void ForEachConsoleObjectThatStartsWith(const FConsoleObjectVisitor& Visitor, const TCHAR* ThatStartsWith) const override
	{
		const std::u16string Prefix = FoldName(ThatStartsWith);
		std::vector<std::pair<FString, IConsoleObject*>> Matches;
		{
			std::lock_guard Lock(Mutex);
			for (const auto& [Key, Entry] : Objects)
			{
				// A key shorter than the prefix does not compare equal, and an empty prefix
				// matches every key, which is how the help listing gets everything.
				if (Key.compare(0, Prefix.size(), Prefix) == 0 && !Entry.Object->TestFlags(ECVF_Unregistered)) Matches.emplace_back(Entry.Name, Entry.Object);
			}
		}
		// Visited outside the lock: a visitor may register or look up objects.
		for (const auto& [Name, Object] : Matches) Visitor(*Name, Object);
	}

	bool ProcessUserConsoleInput(const TCHAR* Input, FOutputDevice& Ar, UWorld* InWorld) override;

	// Sets the variable now if it is registered, or stores the value until Add sees the name.
	void SetOrDeferVariable(const TCHAR* Name, const TCHAR* Value, EConsoleVariableFlags SetBy) override
	{
		{
			std::lock_guard Lock(Mutex);
			auto Found = Objects.find(FoldName(Name));
			if (Found == Objects.end() || Found->second.Object->TestFlags(ECVF_Unregistered))
			{
				// Check and insertion share one lock with the matching steps in Add. Otherwise a
				// registration between them could miss the value and leave it waiting.
				Deferred[FoldName(Name)] = FDeferred{FString(Value), SetBy};
				return;
			}
		}
		if (IConsoleVariable* Variable = FindConsoleVariable(Name, false))
		{
			// Runs after the manager's lock is released. Set holds the variable's mutex while
			// listeners run, and those may call the manager, so taking the two locks in the
			// opposite order here could deadlock.
			Variable->Set(Value, SetBy);
		}
		else
		{
			UE_LOG(LogConsoleManager, Warning, TEXT("'%s' is a console command, not a variable; '%s' was not applied"), Name, Value);
		}
	}

private:
	// One name in the registry. Object is borrowed from OwnedObjects, and KeptValue has meaning
	// only while bHasKeptValue is true.
	struct FEntry
	{
		FString Name;
		IConsoleObject* Object;
		FString KeptValue;
		bool bHasKeptValue = false;
	};
	// A value waiting to be applied, together with the level it must be applied at.
	struct FDeferred
	{
		FString Value;
		EConsoleVariableFlags SetBy;
	};

	// Must be called with Mutex held. The object stays allocated and usable through pointers
	// already handed out; it only stops being found by name.
	void Unregister(FEntry& Entry, bool bKeepState)
	{
		// A second call does nothing, so it cannot discard or overwrite the value kept by the
		// first.
		if (Entry.Object->TestFlags(ECVF_Unregistered)) return;
		Entry.Object->SetFlags(static_cast<EConsoleVariableFlags>(Entry.Object->GetFlags() | ECVF_Unregistered));
		Entry.bHasKeptValue = false;
		if (bKeepState)
		{
			if (IConsoleVariable* Variable = Entry.Object->AsVariable())
			{
				// The value is copied out as text now because a bound variable may disappear with
				// its module. For the same reason the variable must still be alive at this point.
				Entry.KeptValue = Variable->GetString();
				Entry.bHasKeptValue = true;
			}
		}
	}

	// Compares the value type and whether each is a command, not the storage, so an owned int and
	// a bound int are the same kind.
	static bool SameKind(IConsoleObject* A, IConsoleObject* B)
	{
		return A->IsVariableBool() == B->IsVariableBool() && A->IsVariableInt() == B->IsVariableInt() &&
			A->IsVariableFloat() == B->IsVariableFloat() && A->IsVariableString() == B->IsVariableString() &&
			(A->AsCommand() != nullptr) == (B->AsCommand() != nullptr);
	}

	// Objects are never freed: whoever registered one may hold its pointer until exit, and a
	// name registered twice must not leave the first holder pointing at freed memory.
	IConsoleObject* Add(const TCHAR* Name, IConsoleObject* Created)
	{
		// Ownership is taken before any name check, so Created stays alive on every return path,
		// including the ones that do not list it.
		OwnedObjects.emplace_back(Created);
		const std::u16string Key = FoldName(Name);
		FDeferred Pending;
		bool bHasPending = false;
		{
			std::lock_guard Lock(Mutex);
			auto Found = Objects.find(Key);
			if (Found != Objects.end())
			{
				FEntry& Existing = Found->second;
				if (!Existing.Object->TestFlags(ECVF_Unregistered))
				{
					// Only two variables of the same type share the first object. Two commands
					// fall through to the error below, because each has its own handler.
					if (SameKind(Existing.Object, Created) && !Created->AsCommand())
					{
						UE_LOG(LogConsoleManager, Warning, TEXT("Console object named '%s' already exists and is being registered again; the first one is kept"), Name);
						return Existing.Object;
					}
					// The newcomer works but cannot be found: the name is taken.
					UE_LOG(LogConsoleManager, Error, TEXT("Console object named '%s' already exists as another kind; the new one is not registered"), Name);
					return Created;
				}
				// A kept value is reused only for the same kind: text kept from a string variable
				// is not handed to an int variable registered later under that name.
				if (Existing.bHasKeptValue && SameKind(Existing.Object, Created) && Created->AsVariable())
				{
					// The old set-by level travels with the value, so a variable last set from the
					// console still refuses lower levels after it is registered again.
					Pending = FDeferred{Existing.KeptValue, static_cast<EConsoleVariableFlags>(Existing.Object->GetFlags() & ECVF_SetByMask)};
					bHasPending = true;
				}
				// The old entry must go first, since emplace leaves an existing key unchanged and
				// the new object would not be listed.
				Objects.erase(Found);
			}
			Objects.emplace(Key, FEntry{FString(Name), Created, FString(), false});
			auto Deferral = Deferred.find(Key);
			if (Deferral != Deferred.end())
			{
				// A deferred value replaces a kept one because it is newer: an earlier deferral
				// would have been used up when the previous object was registered.
				Pending = Deferral->second;
				bHasPending = true;
				Deferred.erase(Deferral);
			}
		}
		if (bHasPending)
		{
			// Applied outside the lock for the same reason as in SetOrDeferVariable, and before
			// returning, so the registering code sees the final value. Listeners it binds
			// afterwards are not told of this set.
			if (IConsoleVariable* Variable = Created->AsVariable()) Variable->Set(*Pending.Value, Pending.SetBy);
		}
		return Created;
	}

	// Takes a modifiable lvalue by reference so that TConsoleVariableRef binds to the module's
	// variable. Passing by value would leave it referring to a parameter that is gone after the
	// call.
	template <typename VariableType, typename ValueType>
	IConsoleVariable* AddVariable(const TCHAR* Name, ValueType& Value, const TCHAR* Help, uint32 Flags)
	{
		// Set-by bits in the caller's flags are cleared, so a new variable starts at level 0 and
		// no pending value can be refused as lower priority.
		return Add(Name, new VariableType(Name, Value, Help, Flags & ~static_cast<uint32>(ECVF_SetByMask)))->AsVariable();
	}
	// Chosen for temporaries and const values, such as the FString built from a character pointer
	// default.
	template <typename VariableType, typename ValueType>
	IConsoleVariable* AddVariable(const TCHAR* Name, const ValueType& Value, const TCHAR* Help, uint32 Flags)
	{
		return Add(Name, new VariableType(Name, Value, Help, Flags & ~static_cast<uint32>(ECVF_SetByMask)))->AsVariable();
	}
	IConsoleCommand* AddCommand(const TCHAR* Name, const TCHAR* Help, uint32 Flags, FConsoleCommand::FHandler Handler)
	{
		return Add(Name, new FConsoleCommand(Name, Help, Flags, std::move(Handler)))->AsCommand();
	}

	// Guards Objects and Deferred. It is mutable so that the const lookups can lock it.
	mutable std::recursive_mutex Mutex;
	std::map<std::u16string, FEntry> Objects;
	std::map<std::u16string, FDeferred> Deferred;
	std::vector<std::unique_ptr<IConsoleObject>> OwnedObjects;
};

void PrintHelp(FOutputDevice& Ar, const TCHAR* Help, const TCHAR* Indent)
{
	if (Help == nullptr || *Help == 0) return;
	TArray<FString> Lines;
	// The false argument keeps blank lines, so paragraphs in help text stay apart.
	FString(Help).ParseIntoArrayLines(Lines, false);
	for (const FString& Line : Lines) Ar.Logf(TEXT("%s%s"), Indent, *Line);
}

// Handles one typed line: a name alone prints the value, "?" prints the help, and anything else is
// passed to the command or assigned to the variable. Returns false for an empty line, an unknown
// name or a command that reports false; a refused assignment still returns true because the line
// was recognised and an error was printed.
bool FConsoleManager::ProcessUserConsoleInput(const TCHAR* Input, FOutputDevice& Ar, UWorld* InWorld)
{
	const FString Line = FString(Input ? Input : TEXT("")).TrimStartAndEnd();
	if (Line.IsEmpty()) return false;

	int32 NameEnd = 0;
	while (NameEnd < Line.Len() && Line[NameEnd] != TEXT(' ') && Line[NameEnd] != TEXT('\t')) ++NameEnd;
	const FString Name = Line.Left(NameEnd);
	// For the input r.Foo "a b" the name is r.Foo and Rest is "a b", still in its quotes.
	const FString Rest = Line.Mid(NameEnd).TrimStartAndEnd();

	// The built-in listing gives way to a registered object called help, and "help" followed by
	// other text takes the normal lookup.
	if (Name.Equals(TEXT("help"), ESearchCase::IgnoreCase) && Rest.IsEmpty() && FindConsoleObject(TEXT("help"), false) == nullptr)
	{
		Ar.Log(TEXT("Console variables and commands:"));
		ForEachConsoleObjectThatStartsWith([&Ar](const TCHAR* ObjectName, IConsoleObject* Object)
			{
				TArray<FString> HelpLines;
				FString(Object->GetHelp()).ParseIntoArrayLines(HelpLines, false);
				const FString FirstHelp = HelpLines.Num() > 0 ? HelpLines[0] : FString();
				if (IConsoleVariable* Variable = Object->AsVariable())
				{
					Ar.Logf(TEXT("%s (%s) = \"%s\": %s"), ObjectName, KindName(Object), *Variable->GetString(), *FirstHelp);
				}
				else
				{
					Ar.Logf(TEXT("%s (command): %s"), ObjectName, *FirstHelp);
				}
				// The first help line is already on the object's own line, so the rest start at
				// index 1.
				for (int32 Index = 1; Index < HelpLines.Num(); ++Index) Ar.Logf(TEXT("    %s"), *HelpLines[Index]);
			}, TEXT(""));
		return true;
	}

	IConsoleObject* Object = FindConsoleObject(*Name, false);
	if (Object == nullptr) return false;

	if (IConsoleCommand* Command = Object->AsCommand())
	{
		if (Rest == TEXT("?"))
		{
			PrintHelp(Ar, Object->GetHelp(), TEXT(""));
			return true;
		}
		TArray<FString> Args;
		// Splits on whitespace only, so quotes do not group words here: "a b" in quotes arrives as
		// two arguments, each with one quote mark.
		Rest.ParseIntoArrayWS(Args);
		return Command->Execute(Args, InWorld, Ar);
	}

	IConsoleVariable* Variable = Object->AsVariable();
	if (Rest.IsEmpty())
	{
		Ar.Logf(TEXT("%s = \"%s\"      LastSetBy: %s"), *Name, *Variable->GetString(),
			GetConsoleVariableSetByName(static_cast<EConsoleVariableFlags>(Variable->GetFlags() & ECVF_SetByMask)));
		PrintHelp(Ar, Variable->GetHelp(), TEXT(""));
		return true;
	}
	if (Rest == TEXT("?"))
	{
		PrintHelp(Ar, Variable->GetHelp(), TEXT(""));
		return true;
	}
	// Checked after the query forms, so a read-only variable can still be printed and its help
	// shown.
	if (Variable->TestFlags(ECVF_ReadOnly))
	{
		Ar.Logf(TEXT("Error: %s is read only!"), *Name);
		return true;
	}
	FString Value = Rest;
	// Strips one enclosing pair of quotes. Typing "" therefore sets an empty string, which a bare
	// name cannot do because it prints the value; a lone quote mark is kept because the length
	// must be at least 2.
	if (Value.Len() >= 2 && Value[0] == TEXT('"') && Value[Value.Len() - 1] == TEXT('"')) Value = Value.Mid(1, Value.Len() - 2);
	// Fails either when the text does not parse or when a higher level already set the variable;
	// the message prints the value that remains.
	if (!Variable->TrySet(*Value, ECVF_SetByConsole))
	{
		Ar.Logf(TEXT("Error: %s cannot be set to '%s'; it stays \"%s\""), *Name, *Value, *Variable->GetString());
		return true;
	}
	// Reads the value back instead of echoing the input, so typing 2.9 for an int variable prints
	// 2.
	Ar.Logf(TEXT("%s = \"%s\""), *Name, *Variable->GetString());
	return true;
}
}

// Masks its argument, so a variable's full flags may be passed. The results are string literals
// and need no freeing.
const TCHAR* GetConsoleVariableSetByName(EConsoleVariableFlags SetBy)
{
	switch (SetBy & ECVF_SetByMask)
	{
	case ECVF_SetByConstructor: return TEXT("Constructor");
	case ECVF_SetByScalability: return TEXT("Scalability");
	case ECVF_SetByGameSetting: return TEXT("GameSetting");
	case ECVF_SetByProjectSetting: return TEXT("ProjectSetting");
	case ECVF_SetBySystemSettingsIni: return TEXT("SystemSettingsIni");
	case ECVF_SetByDeviceProfile: return TEXT("DeviceProfile");
	case ECVF_SetByConsoleVariablesIni: return TEXT("ConsoleVariablesIni");
	case ECVF_SetByCommandline: return TEXT("Commandline");
	case ECVF_SetByCode: return TEXT("Code");
	case ECVF_SetByConsole: return TEXT("Console");
	default: return TEXT("Unknown");
	}
}

IConsoleManager& IConsoleManager::Get()
{
	// Never destroyed: modules unregister their objects from static destructors at exit.
	static FConsoleManager* Manager = new FConsoleManager;
	return *Manager;
}

FAutoConsoleObject::~FAutoConsoleObject()
{
	// State is kept so that a module loaded again, registering the same name and kind, gets its
	// value and set-by level back through Add.
	IConsoleManager::Get().UnregisterConsoleObject(Target, true);
}
