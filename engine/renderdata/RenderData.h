#pragma once
/// Everything the game sees of rendering: materials, textures, meshes, cameras, lights, trails,
/// lines, particles, figures and the scene's render settings. No drawing happens here.
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/ParticleSystem.h"
#include "engine/renderdata/RenderSettings.h"
#include "engine/renderdata/RenderWorld.h"
#include "engine/renderdata/Trails.h"
