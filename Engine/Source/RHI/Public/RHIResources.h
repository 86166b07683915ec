/*
 * Defines the objects a renderer creates and binds, from textures and buffers to fixed-function
 * states and uniform buffers, all sharing one intrusive reference count. TRefCountPtr holds the
 * references, and the object deletes itself when the last is released. Initialiser and descriptor
 * structures are filled in first and then copied into the object built from them. Textures and
 * buffers hand out raw pointers into their own storage, so a holder must keep the resource
 * referenced while using one. A texture also remembers when it is known to hold a single value,
 * and asking for writable bytes drops that knowledge.
 */
#pragma once
// RHI resources: reference-counted objects that live in memory. Textures keep their texels in
// the format's own encoding, so a lock reads exactly what a draw wrote.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/IntVector.h"
#include "Math/Vector4.h"
#include "Misc/EnumClassFlags.h"
#include "PixelFormat.h"
#include "RHIDefinitions.h"

#include <atomic>
#include <utility>
#include <vector>

// The count starts at zero, so a new object belongs to nobody until the first AddRef. Objects must
// come from new, because Release ends in delete this. The atomic member makes the class impossible
// to copy, so a count is never duplicated.
class FRHIResource
{
public:
	// Virtual because Release deletes through this base class, and derived members such as texel
	// storage must be destroyed too.
	virtual ~FRHIResource() = default;
	// Relaxed order is enough, as taking a reference publishes no data. fetch_add returns the old
	// value, hence the + 1.
	uint32 AddRef() const { return uint32(RefCount.fetch_add(1, std::memory_order_relaxed) + 1); }
	uint32 Release() const
	{
		// Release order publishes this thread's writes to whichever thread deletes the object, and
		// acquire order lets that thread see them. With a count of 2 and two threads releasing,
		// one gets 1 and the other 0, so only one deletes.
		const int32 NewCount = RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
		if (NewCount == 0) delete this;
		// Returns the local copy, since RefCount may already be gone with the object.
		return uint32(NewCount);
	}
	// A snapshot: other threads can change the count before the caller acts on it.
	uint32 GetRefCount() const { return uint32(RefCount.load(std::memory_order_relaxed)); }

private:
	// Mutable so that a const resource can still be referenced and released.
	mutable std::atomic<int32> RefCount{0};
};

// An owning pointer that counts one reference on the object it points to; null is allowed and
// counts nothing. The count lives in the object, so separate pointers made from the same raw
// pointer share it correctly.
template <typename T>
class TRefCountPtr
{
public:
	TRefCountPtr() = default;
	// Implicit, and adds a reference. A new object goes from 0 to 1 here; if this pointer is a
	// temporary and nothing else takes a reference, the object is deleted when the temporary ends.
	TRefCountPtr(T* In) : Ptr(In) { if (Ptr) Ptr->AddRef(); }
	TRefCountPtr(const TRefCountPtr& O) : TRefCountPtr(O.Ptr) {}
	// Takes part only where U* converts to T*, so a pointer to a texture reference converts to a
	// texture pointer but not the other way round.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TRefCountPtr(const TRefCountPtr<U>& O) : TRefCountPtr(O.GetReference()) {}
	// Takes over the other pointer's reference without touching the count, and leaves that pointer
	// null so its destructor releases nothing.
	TRefCountPtr(TRefCountPtr&& O) noexcept : Ptr(O.Ptr) { O.Ptr = nullptr; }
	~TRefCountPtr() { if (Ptr) Ptr->Release(); }
	TRefCountPtr& operator=(T* In)
	{
		if (In != Ptr)
		{
			T* Old = Ptr;
			// The new object is stored and referenced before the old one is released. Releasing
			// first could destroy the old object while it held the last reference to In, and In
			// would be dead before it was counted.
			Ptr = In;
			if (Ptr) Ptr->AddRef();
			if (Old) Old->Release();
		}
		return *this;
	}
	TRefCountPtr& operator=(const TRefCountPtr& O) { return *this = O.Ptr; }
	TRefCountPtr& operator=(TRefCountPtr&& O) noexcept
	{
		// Without this test a self-move would null the pointer and release the object. Two
		// distinct pointers to one object still work: the count drops by one and this pointer
		// keeps its object.
		if (this != &O)
		{
			T* Old = Ptr;
			Ptr = O.Ptr;
			O.Ptr = nullptr;
			if (Old) Old->Release();
		}
		return *this;
	}
	T* operator->() const { return Ptr; }
	T& operator*() const { return *Ptr; }
	// Lets the pointer be passed where a raw one is expected. No reference is added, so the raw
	// pointer holds good only while some reference remains.
	operator T*() const { return Ptr; }
	T* GetReference() const { return Ptr; }
	bool IsValid() const { return Ptr != nullptr; }
	// nullptr selects the raw pointer assignment, which releases the old object; on a null pointer
	// it does nothing.
	void SafeRelease() { *this = nullptr; }
	uint32 GetRefCount() const { return Ptr ? Ptr->GetRefCount() : 0; }

private:
	T* Ptr = nullptr;
};

struct FClearValueBinding
{
	enum class EKind : uint8 { None, Color, DepthStencil };
	// Kind tells which of the values below counts: Color, or Depth with Stencil. A default binding
	// is a black colour, not the absence of a clear value.
	EKind Kind = EKind::Color;
	FLinearColor Color = FLinearColor::Black;
	float Depth = 0.f;	// reversed Z: far
	uint32 Stencil = 0;

	FClearValueBinding() = default;
	// Explicit, so a colour does not turn into a binding unnoticed.
	explicit FClearValueBinding(const FLinearColor& InColor) : Kind(EKind::Color), Color(InColor) {}
	FClearValueBinding(float InDepth, uint32 InStencil) : Kind(EKind::DepthStencil), Depth(InDepth), Stencil(InStencil) {}

	RHI_API static const FClearValueBinding None;
	RHI_API static const FClearValueBinding Black;
	RHI_API static const FClearValueBinding White;
	RHI_API static const FClearValueBinding Transparent;
	RHI_API static const FClearValueBinding DepthZero;
	RHI_API static const FClearValueBinding DepthOne;
	RHI_API static const FClearValueBinding DepthFar;
};

struct FRHITextureDesc
{
	ETextureDimension Dimension = ETextureDimension::Texture2D;
	ETextureCreateFlags Flags = TexCreate_None;
	FClearValueBinding ClearValue;
	FIntPoint Extent = FIntPoint(1, 1);
	uint16 ArraySize = 1;
	uint8 NumMips = 1;
	uint8 NumSamples = 1;
	EPixelFormat Format = PF_Unknown;

	bool IsTextureArray() const { return Dimension == ETextureDimension::Texture2DArray; }
	bool IsMultisample() const { return NumSamples > 1; }
	// Each level halves the extent, rounding down, and stops at 1. A 10 x 3 texture at mip 2 gives
	// 10 >> 2 = 2 and 3 >> 2 = 0, raised to 1, so 2 x 1.
	FIntPoint GetMipExtent(int32 Mip) const { return FIntPoint(FMath::Max(Extent.X >> Mip, 1), FMath::Max(Extent.Y >> Mip, 1)); }
};

// A description built by chained calls, each setter returning the same object. Keep the result of
// a chain by value: a reference to a chain begun on a temporary outlives it. DebugName and
// InitialData are borrowed pointers and must stay good until the texture is created.
struct FRHITextureCreateDesc : FRHITextureDesc
{
	static FRHITextureCreateDesc Create2D(const TCHAR* InName, int32 X = 1, int32 Y = 1, EPixelFormat InFormat = PF_Unknown)
	{
		FRHITextureCreateDesc D;
		D.DebugName = InName;
		D.Extent = FIntPoint(X, Y);
		D.Format = InFormat;
		return D;
	}
	static FRHITextureCreateDesc Create2DArray(const TCHAR* InName, int32 X = 1, int32 Y = 1, int32 InArraySize = 1,
		EPixelFormat InFormat = PF_Unknown)
	{
		FRHITextureCreateDesc D = Create2D(InName, X, Y, InFormat);
		D.Dimension = ETextureDimension::Texture2DArray;
		// Stored in 16 bits, so the size must lie within 1 to 65535.
		D.ArraySize = uint16(InArraySize);
		return D;
	}
	FRHITextureCreateDesc& SetExtent(FIntPoint E) { Extent = E; return *this; }
	FRHITextureCreateDesc& SetExtent(int32 X, int32 Y) { Extent = FIntPoint(X, Y); return *this; }
	FRHITextureCreateDesc& SetFormat(EPixelFormat F) { Format = F; return *this; }
	FRHITextureCreateDesc& SetFlags(ETextureCreateFlags F) { Flags = F; return *this; }
	// Adds to the flags already set, whereas SetFlags replaces them, so AddFlags belongs after
	// SetFlags in a chain.
	FRHITextureCreateDesc& AddFlags(ETextureCreateFlags F) { Flags |= F; return *this; }
	FRHITextureCreateDesc& SetClearValue(const FClearValueBinding& V) { ClearValue = V; return *this; }
	FRHITextureCreateDesc& SetArraySize(int32 N) { ArraySize = uint16(N); return *this; }
	// Mip and sample counts are kept in 8 bits and must fit: 256 would be stored as 0.
	FRHITextureCreateDesc& SetNumMips(int32 N) { NumMips = uint8(N); return *this; }
	FRHITextureCreateDesc& SetNumSamples(int32 N) { NumSamples = uint8(N); return *this; }
	FRHITextureCreateDesc& SetDebugName(const TCHAR* N) { DebugName = N; return *this; }
	FRHITextureCreateDesc& SetInitialState(ERHIAccess A) { InitialState = A; return *this; }
	// Mip 0 of every slice, rows packed at the format's natural pitch; copied at creation.
	FRHITextureCreateDesc& SetInitialData(const void* Data, uint64 Size) { InitialData = Data; InitialDataSize = Size; return *this; }

	const TCHAR* DebugName = TEXT("");
	ERHIAccess InitialState = ERHIAccess::Unknown;
	const void* InitialData = nullptr;
	uint64 InitialDataSize = 0;
};

class FRHITexture : public FRHIResource
{
public:
	RHI_API explicit FRHITexture(const FRHITextureCreateDesc& InDesc);

	// The texture a reference currently points at; a plain texture is its own.
	virtual FRHITexture* GetReferencedTexture() { return this; }
	// The virtual function exists only in non-const form, so the const is cast away to reach it
	// and put back on the result.
	const FRHITexture* GetReferencedTexture() const { return const_cast<FRHITexture*>(this)->GetReferencedTexture(); }

	const FRHITextureDesc& GetDesc() const { return Desc; }
	// The third component is the number of slices, 1 for a plain 2D texture.
	FIntVector GetSizeXYZ() const { return FIntVector(Desc.Extent.X, Desc.Extent.Y, Desc.ArraySize); }
	FIntPoint GetSizeXY() const { return Desc.Extent; }
	EPixelFormat GetFormat() const { return Desc.Format; }
	uint32 GetNumMips() const { return Desc.NumMips; }
	uint32 GetNumSamples() const { return Desc.NumSamples; }
	ETextureCreateFlags GetFlags() const { return Desc.Flags; }
	// Needs both the flag and a format that can hold sRGB; the flag on any other format has no
	// effect here.
	bool IsSRGB() const { return EnumHasAnyFlags(Desc.Flags, TexCreate_SRGB) && IsSRGBCapableFormat(Desc.Format); }
	const FClearValueBinding& GetClearBinding() const { return Desc.ClearValue; }
	const FString& GetName() const { return Name; }
	void SetName(const FString& InName) { Name = InName; }
	FRHITexture* GetTexture2D() { return this; }
	FRHITexture* GetTexture2DArray() { return Desc.IsTextureArray() ? this : nullptr; }

	// Bytes from one row of blocks to the next, and of one sample plane of a subresource.
	RHI_API uint32 GetMipPitch(int32 Mip) const;
	RHI_API uint64 GetMipBytes(int32 Mip) const;
	// The texels of (slice, mip): every row of blocks, and with samples each texel holds all of
	// its samples one after the other. Handing the bytes out to be written forgets what the
	// texture is known to hold.
	uint8* GetMipData(int32 Mip, int32 Slice = 0)
	{
		// The flag is cleared before the pointer leaves, as later writes through it cannot be
		// seen. Testing first means that threads finding it already clear only read it. Do not
		// write through a pointer obtained before a whole-texture Fill: ask again, or the texture
		// would still be taken as uniform.
		if (bUniformKnown.load(std::memory_order_relaxed)) bUniformKnown.store(false, std::memory_order_relaxed);
		// Subresources lie slice by slice, each with all its mips: with 3 mips, slice 2 mip 1 is
		// at 2 x 3 + 1 = 7. Mip and Slice are not range-checked.
		return Subresources[Slice * Desc.NumMips + Mip].data();
	}
	// Leaves the known value alone, so read through a const texture. On a non-const one the other
	// overload is chosen even for a read.
	const uint8* GetMipData(int32 Mip, int32 Slice = 0) const { return Subresources[Slice * Desc.NumMips + Mip].data(); }
	uint64 GetTotalBytes() const;

	// One texel (sample) decoded to linear values; outside the texture reads 0.
	RHI_API FLinearColor ReadTexel(int32 X, int32 Y, int32 Mip = 0, int32 Slice = 0, int32 Sample = 0) const;
	RHI_API void WriteTexel(int32 X, int32 Y, const FLinearColor& Value, int32 Mip = 0, int32 Slice = 0, int32 Sample = 0);
	// This is the size of a block, which equals a texel's only in formats whose blocks are one
	// texel; GetSamplePtr relies on that.
	uint32 GetBytesPerTexel() const { return uint32(GPixelFormats[Desc.Format].BlockBytes); }
	uint8* GetSamplePtr(int32 X, int32 Y, int32 Mip, int32 Slice, int32 Sample)
	{
		const FIntPoint E = Desc.GetMipExtent(Mip);
		// Rows are tightly packed and a texel's samples adjoin. In a mip 4 texels wide with 4
		// samples of 4 bytes, (1, 2) sample 3 is at ((2 x 4 + 1) x 4 + 3) x 4 = 156 bytes.
		return GetMipData(Mip, Slice) + (uint64(Y * E.X + X) * Desc.NumSamples + Sample) * GetBytesPerTexel();
	}
	const uint8* GetSamplePtr(int32 X, int32 Y, int32 Mip, int32 Slice, int32 Sample) const
	{
		const FIntPoint E = Desc.GetMipExtent(Mip);
		// The same address reached through the const GetMipData, so the known uniform value
		// survives.
		return GetMipData(Mip, Slice) + (uint64(Y * E.X + X) * Desc.NumSamples + Sample) * GetBytesPerTexel();
	}

	// Fills every sample of a region of one subresource with a value. Filling a texture that is
	// known to hold that value already writes nothing.
	RHI_API void Fill(const FLinearColor& Value, int32 Mip = 0, int32 Slice = 0, const FIntRect* Rect = nullptr);
	// The bytes every texel (and sample) holds, when the texture has one subresource, was last
	// filled whole and has not handed its bytes out to be written since; null otherwise.
	const uint8* GetKnownUniformTexel() const { return bUniformKnown.load(std::memory_order_acquire) ? UniformTexel : nullptr; }

private:
	FRHITextureDesc Desc;
	FString Name;
	TArray<std::vector<uint8>> Subresources;
	// GetKnownUniformTexel loads this with acquire order so that a reader who sees true also sees
	// UniformTexel filled in. That holds only if whoever sets it writes the bytes first and then
	// stores with release order.
	std::atomic<bool> bUniformKnown{false};
	// Room for a texel of up to 16 bytes, such as four 32-bit floats.
	uint8 UniformTexel[16] = {};
};
// A stable handle whose target can change: holders keep the handle while the texture behind
// it is replaced. Reads and draws through it reach the current target (a 1x1 black texel when
// it has none).
class FRHITextureReference : public FRHITexture
{
public:
	// The handle is itself a texture with a description of its own, and GetDesc is not virtual.
	// Call GetReferencedTexture first to learn the target's size or format.
	RHI_API FRHITextureReference();
	FRHITexture* GetReferencedTexture() override { return Referenced ? Referenced.GetReference() : DefaultTexture(); }
	// Stores the resolved target, never another handle, so no chains or cycles form. Given a
	// second reference, it takes what that one points at now and does not follow later changes.
	// Null returns the handle to the default texture.
	void SetReferencedTexture(FRHITexture* Texture) { Referenced = Texture ? Texture->GetReferencedTexture() : nullptr; }

private:
	RHI_API static FRHITexture* DefaultTexture();
	// A counted reference, so the target lives at least as long as the handle points at it.
	TRefCountPtr<FRHITexture> Referenced;
};
using FTextureReferenceRHIRef = TRefCountPtr<FRHITextureReference>;
RHI_API FTextureReferenceRHIRef RHICreateTextureReference(FRHITexture* InitialTexture = nullptr);
RHI_API void RHIUpdateTextureReference(FRHITextureReference* Reference, FRHITexture* NewTexture);

using FRHITexture2D = FRHITexture;
using FRHITexture2DArray = FRHITexture;
using FTextureRHIRef = TRefCountPtr<FRHITexture>;
using FTexture2DRHIRef = FTextureRHIRef;
using FTexture2DArrayRHIRef = FTextureRHIRef;

// Name and data are borrowed pointers, so the caller keeps them alive until the resource has been
// created.
struct FRHIResourceCreateInfo
{
	FRHIResourceCreateInfo() = default;
	explicit FRHIResourceCreateInfo(const TCHAR* InDebugName) : DebugName(InDebugName) {}
	FRHIResourceCreateInfo(const TCHAR* InDebugName, const void* InData, uint32 InDataSize)
		: DebugName(InDebugName), InitialData(InData), InitialDataSize(InDataSize)
	{
	}
	const TCHAR* DebugName = TEXT("");
	const void* InitialData = nullptr;
	uint32 InitialDataSize = 0;
	FClearValueBinding ClearValueBinding;
};

class FRHIBuffer : public FRHIResource
{
public:
	// The storage is sized once and zero-filled. No method here resizes it, so a pointer from
	// GetData stays good for the buffer's life.
	FRHIBuffer(uint32 InSize, uint32 InStride, EBufferUsageFlags InUsage, const TCHAR* InName)
		: Size(InSize), Stride(InStride), Usage(InUsage), Name(InName), Data(InSize, 0)
	{
	}
	uint32 GetSize() const { return Size; }
	uint32 GetStride() const { return Stride; }
	EBufferUsageFlags GetUsage() const { return Usage; }
	const FString& GetName() const { return Name; }
	uint8* GetData() { return Data.data(); }
	const uint8* GetData() const { return Data.data(); }

private:
	uint32 Size;
	uint32 Stride;
	EBufferUsageFlags Usage;
	FString Name;
	std::vector<uint8> Data;
};
using FBufferRHIRef = TRefCountPtr<FRHIBuffer>;
using FVertexBufferRHIRef = FBufferRHIRef;
using FIndexBufferRHIRef = FBufferRHIRef;

// Tells where one attribute lies in a vertex stream. With Stride 24 and Offset 12, the element of
// vertex 2 starts at 2 x 24 + 12 = 60. Offset is 8 bits, so an attribute must begin within the
// first 256 bytes of its vertex.
struct FVertexElement
{
	uint8 StreamIndex = 0;
	uint8 Offset = 0;
	EVertexElementType Type = VET_None;
	uint8 AttributeIndex = 0;
	uint16 Stride = 0;
	bool bUseInstanceIndex = false;

	FVertexElement() = default;
	FVertexElement(uint8 InStream, uint8 InOffset, EVertexElementType InType, uint8 InAttribute, uint16 InStride,
		bool bInUseInstanceIndex = false)
		: StreamIndex(InStream), Offset(InOffset), Type(InType), AttributeIndex(InAttribute), Stride(InStride),
		  bUseInstanceIndex(bInUseInstanceIndex)
	{
	}
};
using FVertexDeclarationElementList = TArray<FVertexElement>;

class FRHIVertexDeclaration : public FRHIResource
{
public:
	explicit FRHIVertexDeclaration(const FVertexDeclarationElementList& In) : Elements(In) {}
	const FVertexDeclarationElementList& GetElements() const { return Elements; }

private:
	FVertexDeclarationElementList Elements;
};
using FVertexDeclarationRHIRef = TRefCountPtr<FRHIVertexDeclaration>;

struct FBlendStateInitializerRHI
{
	struct FRenderTarget
	{
		EBlendOperation ColorBlendOp = BO_Add;
		EBlendFactor ColorSrcBlend = BF_One;
		EBlendFactor ColorDestBlend = BF_Zero;
		EBlendOperation AlphaBlendOp = BO_Add;
		EBlendFactor AlphaSrcBlend = BF_One;
		EBlendFactor AlphaDestBlend = BF_Zero;
		EColorWriteMask ColorWriteMask = CW_RGBA;

		// True only for the settings that give source x 1 + destination x 0 with all channels
		// written, so the old contents do not matter. Any other setting, even just CW_RGB as the
		// mask, returns false.
		bool IsOpaque() const
		{
			return ColorBlendOp == BO_Add && ColorSrcBlend == BF_One && ColorDestBlend == BF_Zero && AlphaBlendOp == BO_Add
				&& AlphaSrcBlend == BF_One && AlphaDestBlend == BF_Zero && ColorWriteMask == CW_RGBA;
		}
	};
	FRenderTarget RenderTargets[MaxSimultaneousRenderTargets];
	bool bUseIndependentRenderTargetBlendStates = false;
	bool bUseAlphaToCoverage = false;
};

class FRHIBlendState : public FRHIResource
{
public:
	explicit FRHIBlendState(const FBlendStateInitializerRHI& In) : Initializer(In) {}
	// The state of target I: target 0's unless blending is independent per target.
	const FBlendStateInitializerRHI::FRenderTarget& GetTarget(int32 I) const
	{
		return Initializer.RenderTargets[Initializer.bUseIndependentRenderTargetBlendStates ? I : 0];
	}
	FBlendStateInitializerRHI Initializer;
};
using FBlendStateRHIRef = TRefCountPtr<FRHIBlendState>;

struct FRasterizerStateInitializerRHI
{
	ERasterizerFillMode FillMode = FM_Solid;
	ERasterizerCullMode CullMode = CM_None;
	float DepthBias = 0.f;
	float SlopeScaleDepthBias = 0.f;
	bool bAllowMSAA = true;
};
class FRHIRasterizerState : public FRHIResource
{
public:
	explicit FRHIRasterizerState(const FRasterizerStateInitializerRHI& In) : Initializer(In) {}
	FRasterizerStateInitializerRHI Initializer;
};
using FRasterizerStateRHIRef = TRefCountPtr<FRHIRasterizerState>;

// As initialised, depth is neither tested nor written: every comparison passes and the stored
// depth stays as it was.
struct FDepthStencilStateInitializerRHI
{
	bool bEnableDepthWrite = false;
	ECompareFunction DepthTest = CF_Always;
};
class FRHIDepthStencilState : public FRHIResource
{
public:
	explicit FRHIDepthStencilState(const FDepthStencilStateInitializerRHI& In) : Initializer(In) {}
	FDepthStencilStateInitializerRHI Initializer;
};
using FDepthStencilStateRHIRef = TRefCountPtr<FRHIDepthStencilState>;

// BorderColor matters only where an axis uses AM_Border.
struct FSamplerStateInitializerRHI
{
	ESamplerFilter Filter = SF_Point;
	ESamplerAddressMode AddressU = AM_Wrap;
	ESamplerAddressMode AddressV = AM_Wrap;
	ESamplerAddressMode AddressW = AM_Wrap;
	FLinearColor BorderColor = FLinearColor::Transparent;
};
class FRHISamplerState : public FRHIResource
{
public:
	explicit FRHISamplerState(const FSamplerStateInitializerRHI& In) : Initializer(In) {}
	FSamplerStateInitializerRHI Initializer;
};
using FSamplerStateRHIRef = TRefCountPtr<FRHISamplerState>;

// Declared only, as uniform buffers keep just a pointer to it.
struct FShaderParametersMetadata;

// A uniform buffer: a copy of a parameter structure's bytes with the structure's layout.
class FRHIUniformBuffer : public FRHIResource
{
public:
	RHI_API FRHIUniformBuffer(const void* Contents, const FShaderParametersMetadata* InLayout, EUniformBufferUsage InUsage);
	// The layout is not owned or counted, so it must outlive the buffer.
	const FShaderParametersMetadata* GetLayout() const { return Layout; }
	const uint8* GetContents() const { return Contents.data(); }
	// Views the stored bytes as T without a copy or a check. T must be the structure the layout
	// describes, and the reference must not outlive the buffer.
	template <typename T>
	const T& As() const { return *reinterpret_cast<const T*>(Contents.data()); }
	EUniformBufferUsage GetUsage() const { return Usage; }
	// No size is passed, so NewContents must point at a whole structure of the buffer's layout.
	RHI_API void Update(const void* NewContents);

private:
	const FShaderParametersMetadata* Layout;
	EUniformBufferUsage Usage;
	std::vector<uint8> Contents;
};
using FUniformBufferRHIRef = TRefCountPtr<FRHIUniformBuffer>;
