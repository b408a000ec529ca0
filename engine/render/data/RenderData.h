#pragma once
/// Everything the game sees of rendering: materials, textures, meshes, cameras, lights, trails,
/// lines, particles, figures and the scene's render settings. No drawing happens here.
#include "engine/render/data/Camera.h"
#include "engine/render/data/Figure.h"
#include "engine/render/data/Material.h"
#include "engine/render/data/MeshRenderer.h"
#include "engine/render/data/ParticleSystem.h"
#include "engine/render/data/RenderSettings.h"
#include "engine/render/data/RenderWorld.h"
#include "engine/render/data/Trails.h"
