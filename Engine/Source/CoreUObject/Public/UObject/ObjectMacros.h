/*
 * Defines the bit values with which the object system records state and traits: those of objects,
 * classes, properties and functions, plus options for text export and import. Values are joined
 * with | and tested with &, so one word carries many answers at once. An object's own state is
 * split over two words: EObjectFlags sits inside the UObject, while EInternalObjectFlags is
 * reached through the object's index in GUObjectArray. The declaration macros are included last,
 * once every enum here is defined.
 */
#pragma once
// Object, class, property and function flags, and the declaration macros of reflected types.
// How to declare a class, a struct, an enum or an interface is shown in this module's README.
#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

// Names alone are enough here, since ObjectCore.h includes this header before it defines UObject;
// including the full definitions instead would go round in a circle.
class UObject;
class UClass;
class UStruct;
class UScriptStruct;
class UFunction;
class UEnum;
class FObjectInitializer;

// The word in UObjectBase::ObjectFlags. HasAnyFlags needs one shared bit, HasAllFlags needs all
// those asked for: on an object holding 0x40 (RF_Transient), the mask RF_Public | RF_Transient
// (0x41) gives true from the first and false from the second.
enum EObjectFlags : uint32
{
	// As a mask this is zero, so HasAnyFlags answers false and HasAllFlags answers true whatever
	// the object holds.
	RF_NoFlags = 0x00000000,
	RF_Public = 0x00000001,
	RF_Standalone = 0x00000002,
	RF_MarkAsNative = 0x00000004,
	RF_Transactional = 0x00000008,
	RF_ClassDefaultObject = 0x00000010,
	RF_ArchetypeObject = 0x00000020,
	RF_Transient = 0x00000040,
	// IsRooted does not look at this bit; it reads EInternalObjectFlags::RootSet from the object
	// array.
	RF_MarkAsRootSet = 0x00000080,
	RF_TagGarbageTemp = 0x00000100,
	RF_NeedInitialization = 0x00000200,
	RF_NeedLoad = 0x00000400,
	RF_NeedPostLoad = 0x00001000,
	RF_NewerVersionExists = 0x00004000,
	// HasBegunDestroy reads this bit. It is separate from RF_FinishDestroyed because destruction
	// has two steps, and IsReadyForFinishDestroy may answer false between them.
	RF_BeginDestroyed = 0x00008000,
	RF_FinishDestroyed = 0x00010000,
	RF_DefaultSubObject = 0x00040000,
	RF_WasLoaded = 0x00080000,
	RF_TextExportTransient = 0x00100000,
	RF_LoadCompleted = 0x00200000,
	RF_DuplicateTransient = 0x00800000,
	RF_StrongRefOnFrame = 0x01000000,
	RF_NonPIEDuplicateTransient = 0x02000000,
	// As the default mask of GetMaskedFlags it returns the word unchanged. It also covers bits
	// that have no name here, such as 0x800, so it is more than the sum of the names above.
	RF_AllFlags = 0xffffffff,
};
// SetFlags depends on these operators: it assigns ObjectFlags | NewFlags without a cast, and the
// built-in | of a plain enum yields an integer that does not convert back.
ENUM_CLASS_FLAGS(EObjectFlags)
// Flags a copy made from a template inherits from it.
#define RF_PropagateToSubObjects ((EObjectFlags)(RF_Public | RF_ArchetypeObject | RF_Transactional | RF_Transient))

// Object state kept in the global object array rather than in the object.
enum class EInternalObjectFlags : int32
{
	None = 0,
	Native = 1 << 25,
	Async = 1 << 26,
	Unreachable = 1 << 28,
	// IsValid tests this together with Unreachable in one mask, 0x10000000 | 0x20000000 =
	// 0x30000000, so either bit alone makes an object invalid.
	Garbage = 1 << 29,
	RootSet = 1 << 30,
};
// A scoped enum has no | of its own; without this line the combined mask in IsValid would not
// compile.
ENUM_CLASS_FLAGS(EInternalObjectFlags)

enum EClassFlags : uint32
{
	CLASS_None = 0,
	CLASS_Abstract = 0x00000001,
	CLASS_DefaultConfig = 0x00000002,
	CLASS_Config = 0x00000004,
	CLASS_Transient = 0x00000008,
	CLASS_Optional = 0x00000010,
	CLASS_MatchedSerializers = 0x00000020,
	CLASS_ProjectUserConfig = 0x00000040,
	CLASS_Native = 0x00000080,
	CLASS_NotPlaceable = 0x00000200,
	CLASS_PerObjectConfig = 0x00000400,
	CLASS_EditInlineNew = 0x00001000,
	CLASS_CollapseCategories = 0x00002000,
	CLASS_Interface = 0x00004000,
	CLASS_Const = 0x00010000,
	CLASS_HasInstancedReference = 0x00800000,
	CLASS_Deprecated = 0x02000000,
	CLASS_HideDropDown = 0x04000000,
	CLASS_GlobalUserConfig = 0x08000000,
	CLASS_Intrinsic = 0x10000000,
	CLASS_Constructed = 0x20000000,
	CLASS_ConfigDoNotCheckDefaults = 0x40000000,
	// The top bit of the word: it stays positive in the enum's uint32 but turns negative when
	// carried in an int32.
	CLASS_NewerVersionExists = 0x80000000u,
	// Not an engine bit of its own in the class word; kept here so that declarations read alike.
	CLASS_DefaultToInstanced = 0x00200000,
};
ENUM_CLASS_FLAGS(EClassFlags)

enum EPropertyFlags : uint64
{
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001ull,
	CPF_ConstParm = 0x0000000000000002ull,
	CPF_BlueprintVisible = 0x0000000000000004ull,
	CPF_ExportObject = 0x0000000000000008ull,
	CPF_BlueprintReadOnly = 0x0000000000000010ull,
	CPF_Net = 0x0000000000000020ull,
	CPF_EditFixedSize = 0x0000000000000040ull,
	CPF_Parm = 0x0000000000000080ull,
	CPF_OutParm = 0x0000000000000100ull,
	CPF_ZeroConstructor = 0x0000000000000200ull,
	CPF_ReturnParm = 0x0000000000000400ull,
	CPF_DisableEditOnTemplate = 0x0000000000000800ull,
	CPF_Transient = 0x0000000000002000ull,
	CPF_Config = 0x0000000000004000ull,
	CPF_DisableEditOnInstance = 0x0000000000010000ull,
	CPF_EditConst = 0x0000000000020000ull,
	CPF_GlobalConfig = 0x0000000000040000ull,
	CPF_InstancedReference = 0x0000000000080000ull,
	CPF_DuplicateTransient = 0x0000000000200000ull,
	CPF_SaveGame = 0x0000000001000000ull,
	CPF_NoClear = 0x0000000002000000ull,
	CPF_ReferenceParm = 0x0000000008000000ull,
	CPF_BlueprintAssignable = 0x0000000010000000ull,
	CPF_Deprecated = 0x0000000020000000ull,
	CPF_IsPlainOldData = 0x0000000040000000ull,
	CPF_RepSkip = 0x0000000080000000ull,
	// The first flag past 32 bits. Stored in a uint32, this one and those with higher values are
	// lost: 0x100000000 becomes 0.
	CPF_RepNotify = 0x0000000100000000ull,
	CPF_Interp = 0x0000000200000000ull,
	CPF_NonTransactional = 0x0000000400000000ull,
	CPF_EditorOnly = 0x0000000800000000ull,
	CPF_NoDestructor = 0x0000001000000000ull,
	CPF_AutoWeak = 0x0000004000000000ull,
	CPF_ContainsInstancedReference = 0x0000008000000000ull,
	CPF_AssetRegistrySearchable = 0x0000010000000000ull,
	CPF_SimpleDisplay = 0x0000020000000000ull,
	CPF_AdvancedDisplay = 0x0000040000000000ull,
	CPF_Protected = 0x0000080000000000ull,
	CPF_BlueprintCallable = 0x0000100000000000ull,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000ull,
	CPF_TextExportTransient = 0x0000400000000000ull,
	CPF_NonPIEDuplicateTransient = 0x0000800000000000ull,
	CPF_ExposeOnSpawn = 0x0001000000000000ull,
	CPF_PersistentInstance = 0x0002000000000000ull,
	CPF_UObjectWrapper = 0x0004000000000000ull,
	CPF_HasGetValueTypeHash = 0x0008000000000000ull,
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull,
	CPF_SkipSerialization = 0x0080000000000000ull,
	// Declared FieldNotify: the class's field-notification descriptor lists it.
	CPF_FieldNotify = 0x0100000000000000ull,
	// Common combinations, so declarations stay short.
	CPF_EditAnywhere = CPF_Edit,
	// The same value as CPF_BlueprintVisible, so a test cannot tell the two apart;
	// CPF_BlueprintReadOnly is a bit of its own.
	CPF_BlueprintReadWrite = CPF_BlueprintVisible,
	// Three bits, 0x0002000000080008 in all. A nonzero & shows only that one of them is set;
	// compare the result with the whole value to require all three.
	CPF_Instanced = CPF_InstancedReference | CPF_ExportObject | CPF_PersistentInstance,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Final = 0x00000001,
	FUNC_BlueprintAuthorityOnly = 0x00000004,
	FUNC_Net = 0x00000040,
	FUNC_NetReliable = 0x00000080,
	FUNC_NetRequest = 0x00000100,
	FUNC_Exec = 0x00000200,
	FUNC_Native = 0x00000400,
	FUNC_Event = 0x00000800,
	FUNC_NetResponse = 0x00001000,
	FUNC_Static = 0x00002000,
	FUNC_NetMulticast = 0x00004000,
	FUNC_MulticastDelegate = 0x00010000,
	// Access levels are separate bits, not a small number, so each is tested by its own mask and
	// the enum does not stop two from being set together.
	FUNC_Public = 0x00020000,
	FUNC_Private = 0x00040000,
	FUNC_Protected = 0x00080000,
	FUNC_Delegate = 0x00100000,
	FUNC_NetServer = 0x00200000,
	FUNC_HasOutParms = 0x00400000,
	FUNC_HasDefaults = 0x00800000,
	FUNC_NetClient = 0x01000000,
	FUNC_BlueprintCallable = 0x04000000,
	FUNC_BlueprintEvent = 0x08000000,
	FUNC_BlueprintPure = 0x10000000,
	FUNC_Const = 0x40000000,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

// Port flags of text export and import.
enum EPropertyPortFlags : uint32
{
	// This enum gets no flag operators in this header: PPF_Copy | PPF_Duplicate is the integer
	// 0x300 and needs a cast to become an EPropertyPortFlags again.
	PPF_None = 0,
	PPF_Localized = 0x00000001,
	PPF_Delimited = 0x00000002,
	PPF_CheckReferences = 0x00000004,
	PPF_ExportsNotFullyQualified = 0x00000008,
	PPF_AttemptNonQualifiedSearch = 0x00000010,
	PPF_RestrictImportTypes = 0x00000020,
	PPF_Copy = 0x00000100,
	PPF_Duplicate = 0x00000200,
	PPF_SimpleObjectText = 0x00000400,
	PPF_ExternalEditor = 0x00001000,
	PPF_DeepComparison = 0x00008000,
	PPF_DuplicateForPIE = 0x00020000,
	PPF_UseDeprecatedProperties = 0x00100000,
	PPF_ConfigOnly = 0x00800000,
	PPF_SerializedAsImportText = 0x08000000,
};

#include "UObject/DeclarationMacros.h"
