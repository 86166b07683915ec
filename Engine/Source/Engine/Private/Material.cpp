/*
 * Keeps materials as game-thread objects and mirrors what drawing needs into render proxies. A
 * base material builds an FMaterial, which picks a pixel function and compiles shader
 * permutations, and sends it with a copy of the parameter defaults to its proxy in a render
 * command. A dynamic instance sends its overrides and its parent's proxy the same way, so a lookup
 * that misses in the instance climbs the parent chain. Proxies are created on first request and
 * deleted behind the commands that still use them. Shaders get proxy and FMaterial as bound
 * pointers, and pixel functions read parameters through the proxy.
 */
#include "Materials/MaterialInterface.h"
#include "Engine/Texture.h"
#include "MaterialShader.h"
#include "RenderingThread.h"
#include "SceneView.h"
#include "TextureResource.h"

#include "Logging/LogMacros.h"
#include "UObject/GCObject.h"

#include <mutex>

DEFINE_LOG_CATEGORY_STATIC(LogMaterial, Log, All);

namespace
{
// Atomic because proxies are created on the thread that first asks for them but deleted on the
// render thread.
std::atomic<int32> GNumLiveProxies{0};

// A snapshot of parameter values that a render command carries by value, so the render thread does
// not read the arrays and maps the game thread edits. PushToProxy fills it by position, so the
// order of the three arrays matters.
struct FParameterCopy
{
	TArray<FScalarParameterValue> Scalars;
	TArray<FVectorParameterValue> Vectors;
	TArray<FTextureParameterValue> Textures;

	// Matches by name alone and takes the first hit; Info's association is left to the caller to
	// check. Out is written only when the result is true.
	bool Find(EMaterialParameterType Type, const FMaterialParameterInfo& Info, FMaterialParameterValue& Out) const
	{
		switch (Type)
		{
		case EMaterialParameterType::Scalar:
			for (const auto& S : Scalars)
				if (S.ParameterInfo.Name == Info.Name) return (Out = FMaterialParameterValue(S.ParameterValue)), true;
			return false;
		case EMaterialParameterType::Vector:
			for (const auto& V : Vectors)
				if (V.ParameterInfo.Name == Info.Name) return (Out = FMaterialParameterValue(V.ParameterValue)), true;
			return false;
		// A texture entry holding null counts as not found, so an instance whose override was set
		// to null falls through to its parent's texture.
		case EMaterialParameterType::Texture:
			for (const auto& T : Textures)
				if (T.ParameterInfo.Name == Info.Name && T.ParameterValue) return (Out = FMaterialParameterValue(T.ParameterValue)), true;
			return false;
		default: return false;
		}
	}
};

// A base material's proxy: its defaults and its FMaterial, as last sent by the game thread.
class FMaterialDefaultsProxy final : public FMaterialRenderProxy
{
public:
	FMaterialDefaultsProxy(UMaterial* InOwner) : FMaterialRenderProxy(InOwner->GetName()), Owner(InOwner) {}
	~FMaterialDefaultsProxy() override { delete Material; }

	const FMaterial* GetMaterialNoFallback(ERHIFeatureLevel::Type) const override { return Material; }
	// Leads to the default surface material's proxy. That proxy returns itself, which
	// GetMaterialWithFallback takes as the end of the chain.
	const FMaterialRenderProxy* GetFallback(ERHIFeatureLevel::Type) const override
	{
		UMaterial* Default = UMaterial::GetDefaultMaterial(MD_Surface);
		return Default && Default->GetRenderProxy() != this ? Default->GetRenderProxy() : this;
	}
	UMaterialInterface* GetMaterialInterface() const override { return Owner; }
	bool GetParameterValue(EMaterialParameterType Type, const FHashedMaterialParameterInfo& Info, FMaterialParameterValue& Out,
		const FMaterialRenderContext&) const override
	{
		return Values.Find(Type, Info, Out);
	}
	// Runs on the render thread and takes ownership of NewMaterial. The previous FMaterial and its
	// shaders die here, so a pointer to it must not be kept across an update.
	void Update(FMaterial* NewMaterial, FParameterCopy&& NewValues)
	{
		delete Material;
		Material = NewMaterial;
		Values = std::move(NewValues);
		InvalidateUniformExpressionCache(false);
	}

private:
	UMaterial* Owner;
	FMaterial* Material = nullptr;
	FParameterCopy Values;
};

// Has no FMaterial of its own: shaders and pixel function come from the parent, and only parameter
// values differ. ParentProxy is not owned.
class FMaterialInstanceProxy final : public FMaterialRenderProxy
{
public:
	explicit FMaterialInstanceProxy(UMaterialInstanceDynamic* InOwner) : FMaterialRenderProxy(InOwner->GetName()), Owner(InOwner) {}
	const FMaterial* GetMaterialNoFallback(ERHIFeatureLevel::Type FL) const override
	{
		return ParentProxy ? ParentProxy->GetMaterialNoFallback(FL) : nullptr;
	}
	const FMaterialRenderProxy* GetFallback(ERHIFeatureLevel::Type FL) const override
	{
		UMaterial* Default = UMaterial::GetDefaultMaterial(MD_Surface);
		// The default material's proxy is its own fallback, so this resolves to that proxy, or to
		// null when there is no default material.
		return Default ? Default->GetRenderProxy()->GetFallback(FL) : nullptr;
	}
	UMaterialInterface* GetMaterialInterface() const override { return Owner; }
	bool GetParameterValue(EMaterialParameterType Type, const FHashedMaterialParameterInfo& Info, FMaterialParameterValue& Out,
		const FMaterialRenderContext& Context) const override
	{
		// The instance's own values answer global parameters only, since they are matched by name.
		// Other associations, and names not overridden here, go to the parent, which may be
		// another instance that repeats the same steps.
		if (Info.Association == EMaterialParameterAssociation::GlobalParameter && Values.Find(Type, Info, Out)) return true;
		return ParentProxy && ParentProxy->GetParameterValue(Type, Info, Out, Context);
	}
	void Update(const FMaterialRenderProxy* NewParent, FParameterCopy&& NewValues)
	{
		ParentProxy = NewParent;
		Values = std::move(NewValues);
		InvalidateUniformExpressionCache(false);
	}

private:
	UMaterialInstanceDynamic* Owner;
	const FMaterialRenderProxy* ParentProxy = nullptr;
	FParameterCopy Values;
};

// The list is a function-local static, so it is constructed on first use and a registration made
// during static initialisation can already add to it.
TArray<TPair<FName, FMaterialFunction>>& MaterialFunctions()
{
	static TArray<TPair<FName, FMaterialFunction>> List;
	return List;
}

// The default: "Color" (white) times the vertex colour times "Texture" at UV 0.
void DefaultMaterialFunction(const FMaterialPixelParameters& In, FMaterialPixelOutputs& Out)
{
	static const FName ColorName(TEXT("Color")), TextureName(TEXT("Texture"));
	// Missing inputs read as white and leave the product unchanged. With Color (0.5, 0.5, 0.5, 1),
	// vertex colour (1, 1, 1, 0.5) and no texture, C is (0.5, 0.5, 0.5, 0.5): emissive 0.5 grey,
	// with opacity and mask both 0.5.
	const FLinearColor C = In.GetVector(ColorName, FLinearColor::White) * In.VertexColor * In.SampleTexture(TextureName, 0, FLinearColor::White);
	Out.EmissiveColor = FLinearColor(C.R, C.G, C.B, 1.f);
	Out.Opacity = C.A;
	Out.OpacityMask = C.A;
}

// Ignores vertex colour and texture, and stays fully opaque whatever alpha Color has.
void WireframeMaterialFunction(const FMaterialPixelParameters& In, FMaterialPixelOutputs& Out)
{
	Out.EmissiveColor = In.GetVector(FName(TEXT("Color")), FLinearColor(0.f, 0.5f, 1.f, 1.f));
	Out.Opacity = Out.OpacityMask = 1.f;
}
// GetDefaultWireframeMaterial asks for this function by the same name; the two strings must stay
// equal, or that material draws with the default function.
IMPLEMENT_MATERIAL_FUNCTION("Wireframe", &WireframeMaterialFunction)

template <typename TValue, typename TArrayType>
int32 FindByName(const TArrayType& Array, FName Name)
{
	for (int32 I = 0; I < Array.Num(); ++I)
		if (Array[I].ParameterInfo.Name == Name) return I;
	return INDEX_NONE;
}
}

// ---- proxies

FMaterialRenderProxy::FMaterialRenderProxy(FString InMaterialName) : MaterialName(std::move(InMaterialName)) { GNumLiveProxies++; }
FMaterialRenderProxy::~FMaterialRenderProxy() { GNumLiveProxies--; }
int32 FMaterialRenderProxy::GetNumLiveProxies() { return GNumLiveProxies.load(); }

// Accepts null, which is what an object that was never drawn passes. From another thread the
// delete is queued, so update commands queued earlier, which hold the raw pointer, run before it.
void FMaterialRenderProxy::DeleteOnRenderThread(FMaterialRenderProxy* Proxy)
{
	if (!Proxy) return;
	if (IsInRenderingThread()) delete Proxy;
	else ENQUEUE_RENDER_COMMAND(DeleteMaterialRenderProxy)([Proxy] { delete Proxy; });
}

// Walks from this proxy along GetFallback until one has a material. OutFallback is null when this
// proxy's own material serves and otherwise names the proxy that supplied it. For an instance
// whose parent has no FMaterial yet, the second step reaches the default material's proxy, and
// OutFallback is that proxy.
const FMaterial& FMaterialRenderProxy::GetMaterialWithFallback(ERHIFeatureLevel::Type FL, const FMaterialRenderProxy*& OutFallback) const
{
	const FMaterialRenderProxy* P = this;
	// The bound of eight steps ends the walk even if fallbacks form a loop longer than a proxy
	// naming itself.
	for (int32 Depth = 0; Depth < 8 && P; ++Depth)
	{
		if (const FMaterial* M = P->GetMaterialNoFallback(FL))
		{
			OutFallback = P == this ? nullptr : P;
			return *M;
		}
		const FMaterialRenderProxy* Next = P->GetFallback(FL);
		if (Next == P) break;
		P = Next;
	}
	// Last resort, built once on the first arrival here and then shared. With no function name it
	// skips the registry lookup and draws with the default function. OutFallback is null in this
	// case too, so null does not prove that this proxy had a material.
	static const FMaterial Empty(TEXT("NoMaterial"), FMaterialShaderParameters(), NAME_None, 0.3333f, false);
	OutFallback = nullptr;
	return Empty;
}

// The result is the address of a reference, so it is not null even when nothing in the chain has a
// material.
const FMaterial* FMaterialRenderProxy::GetIncompleteMaterialWithFallback(ERHIFeatureLevel::Type FL) const
{
	const FMaterialRenderProxy* Fallback = nullptr;
	return &GetMaterialWithFallback(FL, Fallback);
}

void FMaterialRenderProxy::InvalidateUniformExpressionCache(bool)
{
	bCacheValid = false;
	Revision++;
	NumInvalidations++;
}

// Computes no values: it marks the cache valid and counts the update. Parameters are looked up
// when a pixel function asks for them.
void FMaterialRenderProxy::CacheUniformExpressions(bool)
{
	bCacheValid = true;
	NumCacheUpdates++;
}

void FMaterialRenderProxy::CacheUniformExpressions_GameThread(bool bRecreate)
{
	// The command captures the raw pointer, so the proxy must be deleted through
	// DeleteOnRenderThread, which queues the delete behind it.
	ENQUEUE_RENDER_COMMAND(CacheUniformExpressions)([this, bRecreate] { CacheUniformExpressions(bRecreate); });
}

// ---- material functions and pixel parameters

FMaterialFunctionRegistration::FMaterialFunctionRegistration(const TCHAR* Name, FMaterialFunction Function)
{
	// Names are not checked for duplicates; Find returns the earliest registration, so a later one
	// under the same name has no effect.
	MaterialFunctions().Add({FName(Name), Function});
}

FMaterialFunction FMaterialFunctionRegistration::Find(FName Name)
{
	for (const auto& P : MaterialFunctions())
		if (P.Key == Name) return P.Value;
	return nullptr;
}

// Default covers both a missing proxy and a name that neither the proxy nor its parents know.
// GetVector follows the same rule.
float FMaterialPixelParameters::GetScalar(FName Name, float Default) const
{
	FMaterialParameterValue V;
	return Proxy && Proxy->GetParameterValue(EMaterialParameterType::Scalar, FMaterialParameterInfo(Name), V, FMaterialRenderContext())
		? V.AsScalar()
		: Default;
}

FLinearColor FMaterialPixelParameters::GetVector(FName Name, const FLinearColor& Default) const
{
	FMaterialParameterValue V;
	return Proxy && Proxy->GetParameterValue(EMaterialParameterType::Vector, FMaterialParameterInfo(Name), V, FMaterialRenderContext())
		? V.AsLinearColor()
		: Default;
}

// Default is also returned while the texture has no resource or no RHI texture yet, so a material
// can be evaluated before its textures are ready.
FLinearColor FMaterialPixelParameters::SampleTexture(FName Name, int32 UVIndex, const FLinearColor& Default) const
{
	FMaterialParameterValue V;
	if (!Proxy || !Proxy->GetParameterValue(EMaterialParameterType::Texture, FMaterialParameterInfo(Name), V, FMaterialRenderContext()))
		return Default;
	const FTextureResource* Resource = V.AsTexture() ? V.AsTexture()->GetResource() : nullptr;
	if (!Resource || !Resource->TextureRHI) return Default;
	// The coordinate and derivative arrays are indexed with this value, so it is held to 0 to 3; a
	// request for set 5 samples with set 3.
	UVIndex = FMath::Clamp(UVIndex, 0, 3);
	return RHIShader::ToColor(
		RHIShader::Sample(Resource->TextureRHI, Resource->SamplerStateRHI, TexCoords[UVIndex], TexCoordsDDX[UVIndex], TexCoordsDDY[UVIndex]));
}

// ---- FMaterial

FMaterial::FMaterial(const FString& InName, const FMaterialShaderParameters& InParameters, FName InFunction, float InClip, bool bInDisableDepthTest)
	: Name(InName), Parameters(InParameters), OpacityMaskClipValue(InClip), bDisableDepthTest(bInDisableDepthTest)
{
	Function = InFunction.IsNone() ? nullptr : FMaterialFunctionRegistration::Find(InFunction);
	// An unknown name is not fatal: Function stays null and Evaluate uses the default function.
	if (!InFunction.IsNone() && !Function)
		UE_LOG(LogMaterial, Warning, TEXT("Material %s names the function %s, which the program lacks; it draws as the default"), *Name,
			*InFunction.ToString());
	for (FShaderType* Type : FShaderType::GetTypeList())
	{
		// Only material shader types may pass, because the static_cast below relies on this test.
		if (Type->GetTypeForDynamicCast() != FShaderType::EShaderTypeForDynamicCast::Material) continue;
		FMaterialShaderType* MType = static_cast<FMaterialShaderType*>(Type);
		TArray<FShader*> Permutations;
		bool bAny = false;
		for (int32 P = 0; P < Type->GetPermutationCount(); ++P)
		{
			FMaterialShaderPermutationParameters PP;
			PP.Platform = GMaxRHIShaderPlatform;
			PP.PermutationId = P;
			PP.MaterialParameters = Parameters;
			// A permutation that should not be compiled still takes a slot, so the array index
			// equals the permutation id. If only 1 and 3 of four compile, the array is null, S1,
			// null, S3, and GetShader with id 3 finds S3.
			FShader* S = MType->ShouldCompilePermutation(PP) ? Type->CompilePermutation(P) : nullptr;
			Permutations.Add(S);
			bAny |= S != nullptr;
		}
		if (bAny) Shaders.Add({Type, std::move(Permutations)});
	}
}

// The FMaterial owns its shaders, so pointers from GetShader end with it. Null slots need no test,
// as deleting null does nothing.
FMaterial::~FMaterial()
{
	for (auto& P : Shaders)
		for (FShader* S : P.Value) delete S;
}

void FMaterial::Evaluate(const FMaterialPixelParameters& In, FMaterialPixelOutputs& Out) const
{
	(Function ? Function : &DefaultMaterialFunction)(In, Out);
}

// Null can mean that the type has no compiled permutation, that the id is out of range, or that
// this permutation was not compiled.
FShader* FMaterial::GetShader(FShaderType* Type, int32 PermutationId) const
{
	for (const auto& P : Shaders)
		if (P.Key == Type) return P.Value.IsValidIndex(PermutationId) ? P.Value[PermutationId] : nullptr;
	return nullptr;
}

TArray<FShaderType*> FMaterial::GetShaderTypes() const
{
	TArray<FShaderType*> Types;
	for (const auto& P : Shaders) Types.Add(P.Key);
	return Types;
}

// ---- material shaders

void FMaterialShader::SetParameters(FRHICommandList& RHICmdList, FRHIResource* ShaderRHI, const FMaterialRenderProxy* Proxy,
	const FMaterial& Material, const FSceneView& View) const
{
	const FMaterial* MaterialPtr = &Material;
	// What is bound is the pointer itself, not the object, so proxy and material must outlive the
	// draws that use the binding. GetBoundMaterialProxy and GetBoundMaterial look the values up by
	// these two names, so change them together.
	RHICmdList.SetShaderValue(ShaderRHI, FName(TEXT("MaterialRenderProxy")), &Proxy, sizeof(Proxy));
	RHICmdList.SetShaderValue(ShaderRHI, FName(TEXT("Material")), &MaterialPtr, sizeof(MaterialPtr));
	RHICmdList.SetShaderUniformBuffer(ShaderRHI, FName(TEXT("View")), View.GetOrCreateViewUniformBuffer());
}

const FMaterialRenderProxy* GetBoundMaterialProxy(const FRHIShaderBindings& Bindings)
{
	static const FName Name(TEXT("MaterialRenderProxy"));
	const FLooseShaderParameter* P = Bindings.FindLoose(Name);
	const FMaterialRenderProxy* Proxy = nullptr;
	// The size is checked before copying, so a value of another size yields null instead of a
	// broken pointer. The copy with memcpy asks no pointer alignment of the stored bytes.
	if (P && P->NumBytes == sizeof(Proxy)) std::memcpy(&Proxy, P->Bytes, sizeof(Proxy));
	return Proxy;
}

const FMaterial* GetBoundMaterial(const FRHIShaderBindings& Bindings)
{
	static const FName Name(TEXT("Material"));
	const FLooseShaderParameter* P = Bindings.FindLoose(Name);
	const FMaterial* Material = nullptr;
	if (P && P->NumBytes == sizeof(Material)) std::memcpy(&Material, P->Bytes, sizeof(Material));
	return Material;
}

// ---- UMaterialInterface

bool UMaterialInterface::GetScalarParameterValue(FName, float&) const { return false; }
bool UMaterialInterface::GetVectorParameterValue(FName, FLinearColor&) const { return false; }
bool UMaterialInterface::GetTextureParameterValue(FName, UTexture*&) const { return false; }
UMaterial* UMaterialInterface::GetMaterial() { return nullptr; }

// The proxy's FMaterial is returned without passing ownership; it lasts until the update command
// for a newer one runs.
const FMaterial* UMaterialInterface::GetMaterialResource(ERHIFeatureLevel::Type) const
{
	const UMaterial* M = GetMaterial();
	if (!M) return nullptr;
	// Called for its effect: the first request creates the proxy and sets RenderMaterial, which
	// would otherwise still be unset on the next line.
	M->GetRenderProxy();
	return M->GetRenderMaterial();
}

EBlendMode UMaterialInterface::GetBlendMode() const
{
	const UMaterial* M = GetMaterial();
	return M ? M->BlendMode : BLEND_Opaque;
}

bool UMaterialInterface::IsTwoSided() const
{
	const UMaterial* M = GetMaterial();
	return M && M->TwoSided;
}

FMaterialShadingModelField UMaterialInterface::GetShadingModels() const
{
	const UMaterial* M = GetMaterial();
	return M ? M->GetShadingModelsField() : FMaterialShadingModelField(MSM_DefaultLit);
}

// Lists the names the base material declares, so a name set only on an instance does not appear.
// Both arrays are replaced and keep the same length, with a default-constructed FGuid for each
// name. The vector and texture versions work alike.
void UMaterialInterface::GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const
{
	OutInfo.Reset();
	OutIds.Reset();
	if (const UMaterial* M = GetMaterial())
		for (const auto& P : M->ScalarParameterDefaults)
		{
			OutInfo.Add(FMaterialParameterInfo(P.Key));
			OutIds.Add(FGuid());
		}
}

void UMaterialInterface::GetAllVectorParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const
{
	OutInfo.Reset();
	OutIds.Reset();
	if (const UMaterial* M = GetMaterial())
		for (const auto& P : M->VectorParameterDefaults)
		{
			OutInfo.Add(FMaterialParameterInfo(P.Key));
			OutIds.Add(FGuid());
		}
}

void UMaterialInterface::GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutInfo, TArray<FGuid>& OutIds) const
{
	OutInfo.Reset();
	OutIds.Reset();
	if (const UMaterial* M = GetMaterial())
		for (const auto& P : M->TextureParameterDefaults)
		{
			OutInfo.Add(FMaterialParameterInfo(P.Key));
			OutIds.Add(FGuid());
		}
}

void UMaterialInterface::GetUsedTextures(TArray<UTexture*>& OutTextures, EMaterialQualityLevel::Type, bool, ERHIFeatureLevel::Type, bool) const
{
	OutTextures.Reset();
	const UMaterial* M = GetMaterial();
	if (!M) return;
	for (const auto& P : M->TextureParameterDefaults)
	{
		UTexture* Value = nullptr;
		// Asks this object rather than the base material, so an instance's override replaces the
		// default texture. The value needs its own test because UMaterial returns true for a
		// parameter whose default is null.
		if (GetTextureParameterValue(P.Key, Value) && Value) OutTextures.AddUnique(Value);
	}
	for (UTexture* T : M->ReferencedTextures)
		if (T) OutTextures.AddUnique(T);
}

// ---- UMaterial

UMaterial::UMaterial() {}

// The set of models wins when it is valid; otherwise the single ShadingModel is turned into a set.
FMaterialShadingModelField UMaterial::GetShadingModelsField() const
{
	return ShadingModels.IsValid() ? ShadingModels : FMaterialShadingModelField(ShadingModel);
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	const float* Found = ScalarParameterDefaults.Find(ParameterName);
	if (!Found) return false;
	OutValue = *Found;
	return true;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	const FLinearColor* Found = VectorParameterDefaults.Find(ParameterName);
	if (!Found) return false;
	OutValue = *Found;
	return true;
}

bool UMaterial::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
	const TObjectPtr<UTexture>* Found = TextureParameterDefaults.Find(ParameterName);
	if (!Found) return false;
	OutValue = Found->Get();
	return true;
}

FMaterialRenderProxy* UMaterial::GetRenderProxy() const
{
	if (!Proxy)
	{
		// Proxy must be assigned before UpdateRenderState runs, because that method calls
		// GetRenderProxy again and would otherwise recurse without end.
		Proxy = new FMaterialDefaultsProxy(const_cast<UMaterial*>(this));
		const_cast<UMaterial*>(this)->UpdateRenderState();
	}
	return Proxy;
}

// Both callers here make sure that Proxy exists first. A fresh FMaterial is built each time,
// shaders included, so this costs far more than changing a parameter on an instance.
void UMaterial::UpdateRenderState()
{
	FMaterialShaderParameters P;
	P.MaterialDomain = MaterialDomain;
	P.ShadingModels = GetShadingModelsField();
	P.BlendMode = BlendMode;
	P.bIsTwoSided = TwoSided;
	P.bIsWireframe = Wireframe;
	// Matches the names GetDefaultMaterial makes, such as DefaultMaterial_0 in the transient
	// package. The wireframe material lives there too, but its name does not match.
	P.bIsDefaultMaterial = GetOuter() == GetTransientPackage() && GetName().StartsWith(TEXT("DefaultMaterial"));
	FMaterial* NewMaterial = new FMaterial(GetName(), P, MaterialFunction, OpacityMaskClipValue, bDisableDepthTest);
	// A plain pointer for the game thread; the proxy becomes the owner once the command below has
	// run.
	RenderMaterial = NewMaterial;
	FParameterCopy Values;
	for (const auto& S : ScalarParameterDefaults) Values.Scalars.Add({FMaterialParameterInfo(S.Key), S.Value});
	for (const auto& V : VectorParameterDefaults) Values.Vectors.Add({FMaterialParameterInfo(V.Key), V.Value});
	for (const auto& T : TextureParameterDefaults) Values.Textures.Add({FMaterialParameterInfo(T.Key), T.Value.Get()});
	FMaterialDefaultsProxy* P2 = static_cast<FMaterialDefaultsProxy*>(GetRenderProxy());
	// The lambda is mutable so that the captured values can be moved into the proxy rather than
	// copied again.
	ENQUEUE_RENDER_COMMAND(UpdateMaterialRenderState)([P2, NewMaterial, Values = std::move(Values)]() mutable {
		P2->Update(NewMaterial, std::move(Values));
	});
}

void UMaterial::PostEditChange()
{
	// Without a proxy there is nothing to refresh: the first GetRenderProxy reads the properties
	// as they are then.
	if (Proxy) UpdateRenderState();
}

void UMaterial::PostLoad()
{
	Super::PostLoad();
	PostEditChange();
}

void UMaterial::BeginDestroy()
{
	FMaterialRenderProxy::DeleteOnRenderThread(Proxy);
	Proxy = nullptr;
	// The FMaterial is deleted together with the proxy, so this pointer must go at the same time.
	RenderMaterial = nullptr;
	Super::BeginDestroy();
}

// Materials are made on demand, one per slot, and their fields are set before a proxy exists, so
// no PostEditChange is needed.
UMaterial* UMaterial::GetDefaultMaterial(EMaterialDomain Domain)
{
	static UMaterial* Defaults[8] = {};
	UMaterial*& M = Defaults[FMath::Clamp(int32(Domain), 0, 7)];
	if (!M)
	{
		M = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(),
			FName(*FString::Printf(TEXT("DefaultMaterial_%d"), int32(Domain))));
		M->MaterialDomain = Domain;
		M->ShadingModel = Domain == MD_UI ? MSM_Unlit : MSM_DefaultLit;
		M->BlendMode = Domain == MD_UI ? BLEND_Translucent : BLEND_Opaque;
		M->VectorParameterDefaults.Add(FName(TEXT("Color")), FLinearColor(0.5f, 0.5f, 0.5f, 1.f));
		// A static pointer is not seen by the garbage collector; rooting the object keeps the
		// cached pointer valid.
		M->AddToRoot();
	}
	return M;
}

UMaterial* UMaterial::GetDefaultWireframeMaterial()
{
	static UMaterial* M = nullptr;
	if (!M)
	{
		M = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(TEXT("WireframeMaterial")));
		M->Wireframe = true;
		M->TwoSided = true;
		M->ShadingModel = MSM_Unlit;
		M->MaterialFunction = FName(TEXT("Wireframe"));
		M->AddToRoot();
	}
	return M;
}

// ---- UMaterialInstanceDynamic

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	UMaterialInstanceDynamic* MID = NewObject<UMaterialInstanceDynamic>(InOuter ? InOuter : GetTransientPackage(), UMaterialInstanceDynamic::StaticClass(), Name);
	if (MID) MID->Parent = ParentMaterial;
	return MID;
}

UMaterial* UMaterialInstanceDynamic::GetMaterial() { return Parent ? Parent->GetMaterial() : nullptr; }

FMaterialRenderProxy* UMaterialInstanceDynamic::GetRenderProxy() const
{
	if (!Proxy)
	{
		Proxy = new FMaterialInstanceProxy(const_cast<UMaterialInstanceDynamic*>(this));
		const_cast<UMaterialInstanceDynamic*>(this)->PushToProxy();
	}
	return Proxy;
}

// Sends a full copy of all overrides after each change. Before the first GetRenderProxy it does
// nothing, and the values simply wait in the arrays.
void UMaterialInstanceDynamic::PushToProxy()
{
	if (!Proxy) return;
	FParameterCopy Values{ScalarParameterValues, VectorParameterValues, TextureParameterValues};
	// Fetching the parent's proxy here may create it, which queues the parent's own update ahead
	// of this one, so the parent has its material before this instance refers to it.
	const FMaterialRenderProxy* ParentProxy = Parent ? Parent->GetRenderProxy() : nullptr;
	FMaterialInstanceProxy* P = static_cast<FMaterialInstanceProxy*>(Proxy);
	ENQUEUE_RENDER_COMMAND(SetMaterialInstanceParameters)([P, ParentProxy, Values = std::move(Values)]() mutable {
		P->Update(ParentProxy, std::move(Values));
	});
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName Name, float Value)
{
	int32 Index = INDEX_NONE;
	InitializeScalarParameterAndGetIndex(Name, Value, Index);
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName Name, const FLinearColor& Value)
{
	int32 Index = INDEX_NONE;
	InitializeVectorParameterAndGetIndex(Name, Value, Index);
}

void UMaterialInstanceDynamic::SetTextureParameterValue(FName Name, UTexture* Value)
{
	const int32 I = FindByName<UTexture*>(TextureParameterValues, Name);
	if (I == INDEX_NONE) TextureParameterValues.Add({FMaterialParameterInfo(Name), Value});
	else TextureParameterValues[I].ParameterValue = Value;
	PushToProxy();
}

// Sets or appends, and hands back the slot for SetScalarParameterByIndex, which skips the name
// search. The first name gets 0, a second gets 1, and setting the first again returns 0. Entries
// are only appended or cleared together, so an index holds until ClearParameterValues.
bool UMaterialInstanceDynamic::InitializeScalarParameterAndGetIndex(const FName& Name, float Value, int32& OutIndex)
{
	OutIndex = FindByName<float>(ScalarParameterValues, Name);
	if (OutIndex == INDEX_NONE)
	{
		OutIndex = ScalarParameterValues.Num();
		ScalarParameterValues.Add({FMaterialParameterInfo(Name), Value});
	}
	else ScalarParameterValues[OutIndex].ParameterValue = Value;
	PushToProxy();
	return true;
}

bool UMaterialInstanceDynamic::SetScalarParameterByIndex(int32 Index, float Value)
{
	if (!ScalarParameterValues.IsValidIndex(Index)) return false;
	ScalarParameterValues[Index].ParameterValue = Value;
	PushToProxy();
	return true;
}

bool UMaterialInstanceDynamic::InitializeVectorParameterAndGetIndex(const FName& Name, const FLinearColor& Value, int32& OutIndex)
{
	OutIndex = FindByName<FLinearColor>(VectorParameterValues, Name);
	if (OutIndex == INDEX_NONE)
	{
		OutIndex = VectorParameterValues.Num();
		VectorParameterValues.Add({FMaterialParameterInfo(Name), Value});
	}
	else VectorParameterValues[OutIndex].ParameterValue = Value;
	PushToProxy();
	return true;
}

bool UMaterialInstanceDynamic::SetVectorParameterByIndex(int32 Index, const FLinearColor& Value)
{
	if (!VectorParameterValues.IsValidIndex(Index)) return false;
	VectorParameterValues[Index].ParameterValue = Value;
	PushToProxy();
	return true;
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName Name, float& OutValue) const
{
	const int32 I = FindByName<float>(ScalarParameterValues, Name);
	if (I != INDEX_NONE)
	{
		OutValue = ScalarParameterValues[I].ParameterValue;
		return true;
	}
	return Parent && Parent->GetScalarParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName Name, FLinearColor& OutValue) const
{
	const int32 I = FindByName<FLinearColor>(VectorParameterValues, Name);
	if (I != INDEX_NONE)
	{
		OutValue = VectorParameterValues[I].ParameterValue;
		return true;
	}
	return Parent && Parent->GetVectorParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::GetTextureParameterValue(FName Name, UTexture*& OutValue) const
{
	const int32 I = FindByName<UTexture*>(TextureParameterValues, Name);
	// A null override is passed over, matching FParameterCopy::Find, so game thread and render
	// thread agree on which texture applies.
	if (I != INDEX_NONE && TextureParameterValues[I].ParameterValue)
	{
		OutValue = TextureParameterValues[I].ParameterValue;
		return true;
	}
	return Parent && Parent->GetTextureParameterValue(Name, OutValue);
}

// Reads go back to the parent's values. Indices handed out earlier are void: once the arrays fill
// again, the same index may belong to another name.
void UMaterialInstanceDynamic::ClearParameterValues()
{
	ScalarParameterValues.Empty();
	VectorParameterValues.Empty();
	TextureParameterValues.Empty();
	PushToProxy();
}

// Reports the override textures to the garbage collector, so they stay alive as long as this
// instance does.
void UMaterialInstanceDynamic::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UMaterialInstanceDynamic* This = static_cast<UMaterialInstanceDynamic*>(InThis);
	for (FTextureParameterValue& T : This->TextureParameterValues) Collector.AddReferencedObject(T.ParameterValue, This);
	Super::AddReferencedObjects(InThis, Collector);
}

void UMaterialInstanceDynamic::BeginDestroy()
{
	FMaterialRenderProxy::DeleteOnRenderThread(Proxy);
	Proxy = nullptr;
	Super::BeginDestroy();
}
