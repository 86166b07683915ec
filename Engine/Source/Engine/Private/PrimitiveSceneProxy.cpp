/*
 * Holds the render-side copy of a primitive and the vertex data used to draw it. A proxy copies
 * what it needs from its component on construction and publishes transform and bounds in a uniform
 * buffer, which SetTransform refreshes. The vertex buffer classes are filled on the CPU first, and
 * InitRHI later uploads them. Their Bind methods describe the layout to FLocalVertexFactory, which
 * turns those descriptions into streams and a vertex declaration.
 */
#include "PrimitiveSceneProxy.h"
#include "LocalVertexFactory.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Math/Float16.h"

#include <cstring>

IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT(FPrimitiveUniformShaderParameters, "Primitive");

FPrimitiveUniformShaderParametersBuilder& FPrimitiveUniformShaderParametersBuilder::LocalToWorld(const FMatrix& M)
{
	Parameters.LocalToWorld = FMatrix44f(M);
	// The inverse is taken from M itself, before the conversion to FMatrix44f, so rounding in that
	// conversion does not feed into it.
	Parameters.WorldToLocal = FMatrix44f(M.Inverse());
	return *this;
}

FPrimitiveUniformShaderParametersBuilder& FPrimitiveUniformShaderParametersBuilder::WorldBounds(const FBoxSphereBounds& B)
{
	Parameters.ObjectWorldPositionAndRadius = FVector4f(float(B.Origin.X), float(B.Origin.Y), float(B.Origin.Z), float(B.SphereRadius));
	return *this;
}

FPrimitiveUniformShaderParametersBuilder& FPrimitiveUniformShaderParametersBuilder::LocalBounds(const FBoxSphereBounds& B)
{
	// Centre and half-size become corners: an origin of 10 and an extent of 4 on one axis give 6
	// and 14.
	Parameters.LocalObjectBoundsMin = FVector3f(B.Origin - B.BoxExtent);
	Parameters.LocalObjectBoundsMax = FVector3f(B.Origin + B.BoxExtent);
	return *this;
}

// The buffer is created for a single frame, so Set has to be called again in each frame that draws
// with it. Parameters not passed here keep the builder's defaults.
void FDynamicPrimitiveUniformBuffer::Set(const FMatrix& LocalToWorld, const FBoxSphereBounds& WorldBounds, const FBoxSphereBounds& LocalBounds)
{
	UniformBuffer = TUniformBufferRef<FPrimitiveUniformShaderParameters>::CreateUniformBufferImmediate(
		FPrimitiveUniformShaderParametersBuilder{}.Defaults().LocalToWorld(LocalToWorld).WorldBounds(WorldBounds).LocalBounds(LocalBounds).Build(),
		UniformBuffer_SingleFrame);
}

FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent* InComponent, FName InResourceName) : ResourceName(InResourceName)
{
	// Without a component the members keep their defaults and no uniform buffer is created.
	if (!InComponent) return;
	PrimitiveComponentId = InComponent->ComponentId;
	TranslucencySortPriority = InComponent->TranslucencySortPriority;
	bVisible = InComponent->IsVisible();
	if (const AActor* Owner = InComponent->GetOwner()) ActorPosition = Owner->GetActorLocation();
	const FTransform& T = InComponent->GetComponentTransform();
	LocalToWorld = T.ToMatrixWithScale();
	// The identity transform gives the bounds in local space; the next line gives them in world
	// space.
	LocalBounds = InComponent->CalcBounds(FTransform::Identity);
	Bounds = InComponent->CalcBounds(T);
	UniformBuffer = TUniformBufferRef<FPrimitiveUniformShaderParameters>::CreateUniformBufferImmediate(
		FPrimitiveUniformShaderParametersBuilder{}.Defaults().LocalToWorld(LocalToWorld).WorldBounds(Bounds).LocalBounds(LocalBounds)
			.ActorWorldPosition(ActorPosition).PrimitiveComponentId(PrimitiveComponentId.PrimIDValue).Build(),
		UniformBuffer_MultiFrame);
}

FPrimitiveSceneProxy::~FPrimitiveSceneProxy() = default;

// By default a primitive is drawn through the dynamic path as opaque, in the views where IsShown
// accepts it.
FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	FPrimitiveViewRelevance R;
	R.bDrawRelevance = IsShown(View);
	R.bDynamicRelevance = true;
	R.bOpaque = true;
	return R;
}

// The members are assigned first because the uniform buffer is built from them. OnTransformChanged
// comes last, so an override sees the new transform and the updated buffer.
void FPrimitiveSceneProxy::SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InBounds, const FBoxSphereBounds& InLocalBounds)
{
	LocalToWorld = InLocalToWorld;
	Bounds = InBounds;
	LocalBounds = InLocalBounds;
	UniformBuffer.UpdateUniformBufferImmediate(FPrimitiveUniformShaderParametersBuilder{}.Defaults().LocalToWorld(LocalToWorld)
			.WorldBounds(Bounds).LocalBounds(LocalBounds).ActorWorldPosition(ActorPosition).PrimitiveComponentId(PrimitiveComponentId.PrimIDValue).Build());
	OnTransformChanged();
}

// ---- vertex buffers

namespace
{
FBufferRHIRef MakeVertexBuffer(const void* Data, uint32 Size, const TCHAR* Name)
{
	FRHIResourceCreateInfo Info(Name, Data, Size);
	return RHICreateVertexBuffer(Size, BUF_Static, Info);
}
}

// Copies to CPU memory only; the data reaches the GPU when InitRHI runs.
void FPositionVertexBuffer::Init(const TArray<FVector3f>& InPositions) { Positions = InPositions; }
void FPositionVertexBuffer::InitRHI(FRHICommandListBase&)
{
	// A position is three floats, 12 bytes, so 10 vertices take 120 bytes. An empty array leaves
	// the buffer reference null instead of creating a zero-sized buffer.
	VertexBufferRHI = Positions.IsEmpty() ? nullptr : MakeVertexBuffer(Positions.GetData(), uint32(Positions.Num()) * 12, TEXT("PositionVertexBuffer"));
}
void FPositionVertexBuffer::BindPositionVertexBuffer(FLocalVertexFactory*, FLocalVertexFactoryData& Data) const
{
	Data.PositionComponent = FVertexStreamComponent(this, 0, 12, VET_Float3);
}

void FColorVertexBuffer::Init(const TArray<FColor>& InColors) { Colors = InColors; }
void FColorVertexBuffer::InitRHI(FRHICommandListBase&)
{
	VertexBufferRHI = Colors.IsEmpty() ? nullptr : MakeVertexBuffer(Colors.GetData(), uint32(Colors.Num()) * 4, TEXT("ColorVertexBuffer"));
}
void FColorVertexBuffer::BindColorVertexBuffer(FLocalVertexFactory*, FLocalVertexFactoryData& Data) const
{
	// A mesh without colours binds a default component rather than pointing at a buffer that
	// InitRHI leaves null.
	Data.ColorComponent = Colors.IsEmpty() ? FVertexStreamComponent() : FVertexStreamComponent(this, 0, 4, VET_Color);
}

// Each vertex is interleaved as 4 bytes of X tangent, 4 bytes of Z tangent, then the UV sets at 8
// bytes each in full precision or 4 in half. At least one UV set is kept even if zero are asked
// for. The contents start as zeros, and earlier contents are not meant to survive a change of
// layout.
void FStaticMeshVertexBuffer::Init(uint32 InNumVertices, uint32 InNumTexCoords, bool bUseFullPrecisionUVs)
{
	NumVertices = InNumVertices;
	NumTexCoords = FMath::Clamp(InNumTexCoords, 1u, MaxTexCoords);
	bFullPrecisionUVs = bUseFullPrecisionUVs;
	Data.SetNumZeroed(int32(NumVertices * Stride()));
}

// The middle vector is ignored; only X and Z are stored, each packed into 4 bytes. An index past
// the end is dropped silently.
void FStaticMeshVertexBuffer::SetVertexTangents(uint32 I, const FVector3f& X, const FVector3f&, const FVector3f& Z)
{
	if (I >= NumVertices) return;
	const FPackedNormal PX(X), PZ(Z);
	std::memcpy(Data.GetData() + I * Stride(), &PX, 4);
	std::memcpy(Data.GetData() + I * Stride() + 4, &PZ, 4);
}

void FStaticMeshVertexBuffer::SetVertexUV(uint32 I, uint32 UVIndex, const FVector2f& UV)
{
	if (I >= NumVertices || UVIndex >= NumTexCoords) return;
	// UVs start after the 8 tangent bytes. UV set 1 therefore lies at byte 12 of the vertex in
	// half precision and at byte 16 in full precision.
	uint8* P = Data.GetData() + I * Stride() + 8;
	if (bFullPrecisionUVs) std::memcpy(P + UVIndex * 8, &UV, 8);
	else
	{
		const uint16 H[2] = {FFloat16(UV.X).Encoded, FFloat16(UV.Y).Encoded};
		std::memcpy(P + UVIndex * 4, H, 4);
	}
}

// Reads the layout that SetVertexUV writes. In half precision the result is the rounded value, not
// exactly the one passed in; an index out of range gives (0, 0).
FVector2f FStaticMeshVertexBuffer::GetVertexUV(uint32 I, uint32 UVIndex) const
{
	if (I >= NumVertices || UVIndex >= NumTexCoords) return FVector2f(0, 0);
	const uint8* P = Data.GetData() + I * Stride() + 8;
	if (bFullPrecisionUVs)
	{
		FVector2f UV;
		std::memcpy(&UV, P + UVIndex * 8, 8);
		return UV;
	}
	uint16 H[2];
	std::memcpy(H, P + UVIndex * 4, 4);
	return FVector2f(FFloat16::FromBits(H[0]), FFloat16::FromBits(H[1]));
}

void FStaticMeshVertexBuffer::InitRHI(FRHICommandListBase&)
{
	VertexBufferRHI = Data.IsEmpty() ? nullptr : MakeVertexBuffer(Data.GetData(), uint32(Data.Num()), TEXT("StaticMeshVertexBuffer"));
}

void FStaticMeshVertexBuffer::BindTangentVertexBuffer(FLocalVertexFactory*, FLocalVertexFactoryData& D) const
{
	// Offsets 0 and 4 must match where SetVertexTangents writes X and Z.
	D.TangentBasisComponents[0] = FVertexStreamComponent(this, 0, Stride(), VET_PackedNormal);
	D.TangentBasisComponents[1] = FVertexStreamComponent(this, 4, Stride(), VET_PackedNormal);
}

void FStaticMeshVertexBuffer::BindTexCoordVertexBuffer(FLocalVertexFactory*, FLocalVertexFactoryData& D) const
{
	// Clearing first keeps a second bind on the same data from appending the UV sets twice.
	D.TextureCoordinates.Reset();
	for (uint32 UV = 0; UV < NumTexCoords; ++UV)
		D.TextureCoordinates.Add(FVertexStreamComponent(this, 8 + UV * (bFullPrecisionUVs ? 8 : 4), Stride(), bFullPrecisionUVs ? VET_Float2 : VET_Half2));
	D.NumTexCoords = int32(NumTexCoords);
}

// Splits an array of whole vertices into the three buffers and, if a factory is given, describes
// them to it. It creates no GPU buffers; InitResources does that.
void FStaticMeshVertexBuffers::InitFromDynamicVertex(FLocalVertexFactory* VertexFactory, const TArray<FDynamicMeshVertex>& Vertices, uint32 NumTexCoords)
{
	TArray<FVector3f> Positions;
	TArray<FColor> Colors;
	// At most four UV sets are copied. A request for zero still leaves one set in the buffer,
	// filled with zeros, because Init raises the count to one.
	StaticMeshVertexBuffer.Init(uint32(Vertices.Num()), FMath::Min(NumTexCoords, 4u));
	for (int32 I = 0; I < Vertices.Num(); ++I)
	{
		const FDynamicMeshVertex& V = Vertices[I];
		Positions.Add(V.Position);
		Colors.Add(V.Color);
		StaticMeshVertexBuffer.SetVertexTangents(uint32(I), V.TangentX.ToFVector3f(), FVector3f(0, 1, 0), V.TangentZ.ToFVector3f());
		for (uint32 UV = 0; UV < FMath::Min(NumTexCoords, 4u); ++UV) StaticMeshVertexBuffer.SetVertexUV(uint32(I), UV, V.TextureCoordinate[UV]);
	}
	PositionVertexBuffer.Init(Positions);
	ColorVertexBuffer.Init(Colors);
	if (VertexFactory)
	{
		FLocalVertexFactory::FDataType Data;
		// The stream components hold pointers to these buffers, so the buffers must stay alive and
		// in place for as long as the factory uses them.
		PositionVertexBuffer.BindPositionVertexBuffer(VertexFactory, Data);
		StaticMeshVertexBuffer.BindTangentVertexBuffer(VertexFactory, Data);
		StaticMeshVertexBuffer.BindTexCoordVertexBuffer(VertexFactory, Data);
		ColorVertexBuffer.BindColorVertexBuffer(VertexFactory, Data);
		VertexFactory->SetData(Data);
	}
}

void FStaticMeshVertexBuffers::InitResources()
{
	PositionVertexBuffer.InitResource();
	StaticMeshVertexBuffer.InitResource();
	ColorVertexBuffer.InitResource();
}

void FStaticMeshVertexBuffers::ReleaseResources()
{
	PositionVertexBuffer.ReleaseResource();
	StaticMeshVertexBuffer.ReleaseResource();
	ColorVertexBuffer.ReleaseResource();
}

// Stream numbers here must agree with those InitRHI wrote into the declaration; both come from the
// order of Streams. The GPU buffer is looked up at this point, so it may be created after the
// factory's data was set.
void FVertexFactory::SetStreams(FRHICommandList& RHICmdList) const
{
	for (int32 I = 0; I < Streams.Num(); ++I)
		RHICmdList.SetStreamSource(uint32(I), Streams[I].VertexBuffer ? Streams[I].VertexBuffer->VertexBufferRHI.GetReference() : nullptr, Streams[I].Offset);
}

FLocalVertexFactory::FLocalVertexFactory(ERHIFeatureLevel::Type, const char*) {}

void FLocalVertexFactory::InitRHI(FRHICommandListBase&)
{
	Streams.Reset();
	FVertexDeclarationElementList Elements;
	// Components with the same buffer and stream offset share a stream and differ only in their
	// offset within the vertex. Tangents and UVs from one FStaticMeshVertexBuffer can thus use a
	// single stream. Components without a buffer or type add no element.
	auto Add = [this, &Elements](const FVertexStreamComponent& C, uint8 Attribute) {
		if (!C.VertexBuffer || C.Type == VET_None) return;
		int32 Stream = INDEX_NONE;
		for (int32 I = 0; I < Streams.Num(); ++I)
			if (Streams[I].VertexBuffer == C.VertexBuffer && Streams[I].Offset == C.StreamOffset) Stream = I;
		if (Stream == INDEX_NONE)
		{
			Stream = Streams.Num();
			Streams.Add({C.VertexBuffer, C.StreamOffset});
		}
		Elements.Add(FVertexElement(uint8(Stream), C.Offset, C.Type, Attribute, C.Stride));
	};
	Add(Data.PositionComponent, PositionAttribute);
	Add(Data.TangentBasisComponents[0], TangentXAttribute);
	Add(Data.TangentBasisComponents[1], TangentZAttribute);
	Add(Data.ColorComponent, ColorAttribute);
	// No more than eight UV sets are declared, on consecutive attributes from FirstUVAttribute.
	for (int32 UV = 0; UV < Data.TextureCoordinates.Num() && UV < 8; ++UV) Add(Data.TextureCoordinates[UV], uint8(FirstUVAttribute + UV));
	Declaration = RHICreateVertexDeclaration(Elements);
}
