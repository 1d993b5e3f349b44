// One frame's picture: the trailing camera, the room's passes, then the overlays.
#include <cmath>
#include <vector>

#include "Diagnostics.h"
#include "Kelmar.h"
#include "Matrix.h"
#include "Quaternion.h"
#include "Renderer.h"
#include "TrailCamera.h"

namespace {

constexpr float cameraDistance = 5;
constexpr float cameraHeight = 2;
// The swimmer bobs by a third of a unit: cos(animation time) divided by this.
constexpr float bobbingDivisor = 3;

bool hasNaN(const vec3f& v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

} // namespace

void Kelmar::renderObject(ObjectApp* app, Texture* texture, vec3f position) {
    texture->bind(0);
    app->position() = position;
    app->renderWithPreviousTexture(world.getMVMat());
    app->position() = vec3f(0, 0, 0);
}

void Kelmar::renderUnderwaterObject(ObjectApp* app, Texture* texture, vec3f position, float* M) {
    texture->bind(0);
    app->position() = position;
    float model[16], refraction[16];
    app->modelMatrix(model);
    mulMat(M, model, refraction);
    if (Shader::bound != nullptr) Shader::bound->sendMatrix4x4("refractionModelMat", refraction);
    app->renderWithPreviousTexture(world.getMVMat());
    app->position() = vec3f(0, 0, 0);
}

// A collectible that has been taken is no longer drawn.
bool Kelmar::staticObjectShown(const Room& R, const KelmarDisplayable& object) const {
    if (object.model == nullptr || object.texture == nullptr) return false;
    for (unsigned c = 0; c < R.collectibleCount; ++c)
        if (R.collectibles[c].taken && R.collectibles[c].displayable == &object) return false;
    return true;
}

bool Kelmar::opaquePassesHide() const {
    const Room& R = *currentRoom;
    if (!cliffTexture.opaque) return false;
    for (unsigned i = 0; i < R.staticObjectCount; ++i)
        if (staticObjectShown(R, R.staticObjects[i]) && !R.staticObjects[i].texture->opaque) return false;
    const Texture* body = swimmer.body.texture;
    const Texture* room = R.meshApp.texture;
    return (body == nullptr || body->opaque) && (room == nullptr || room->opaque);
}

void Kelmar::drawOpaquePasses(float* M) {
    Room& R = *currentRoom;
    Shader& borderShader = cameraEye.z <= 1 ? underwaterShader : basicShader;
    borderShader.bind();
    borderShader.sendMatrix4x4("projMat", world.getProjMat());
    borderObject.setAnchor(0, 0, 0);
    borderObject.setScale(1, 1, 1);
    borderObject.setObject3D(&topBorderMesh);
    renderObject(&borderObject, &cliffTexture, vec3f(0, 0, 0));

    underwaterShader.bind();
    underwaterShader.sendMatrix4x4("projMat", world.getProjMat());
    // Drawn from the last static object to the first.
    for (unsigned i = R.staticObjectCount; i-- > 0;) {
        KelmarDisplayable& object = R.staticObjects[i];
        if (!staticObjectShown(R, object)) continue;
        object.model->setOrientation(object.orientation());
        renderUnderwaterObject(object.model, object.texture, object.position(), M);
    }

    ObjectApp& body = swimmer.body;
    body.x() = swimmer.position.x;
    body.y() = swimmer.position.y;
    body.z() = swimmer.position.z + std::cos(swimmer.animationTime) / bobbingDivisor;
    renderUnderwaterObject(&body, body.getTexture(), body.position(), M);

    if (roomMeshDrawn()) renderUnderwaterObject(&R.meshApp, R.meshApp.getTexture(), R.meshApp.position(), M);
}

bool Kelmar::roomMeshDrawn() const {
    return currentRoom->meshApp.getObject3D() != nullptr && currentRoom->meshApp.getTexture() != nullptr;
}

void Kelmar::drawRoomMeshDepth() {
    ObjectApp& mesh = currentRoom->meshApp;
    if (!roomMeshDrawn()) return;
    depthShader.bind();
    depthShader.sendMatrix4x4("projMat", world.getProjMat());
    // Drawing resets the mesh's orientation and position: the colour pass must find them as
    // this pass did.
    const Transform kept = mesh.transform;
    renderObject(&mesh, mesh.getTexture(), mesh.position());
    mesh.transform = kept;
}

void Kelmar::render() {
    if (currentRoom == nullptr) return;
    placeCamera();
    drawFrame();
}

// The camera makes no GPU call: drawFrame's bind and clear may come before or after it.
void Kelmar::placeCamera() {
    vec3f lastForward = world.getForward();
    world.loadIdentityModelView();
    world.loadIdentityProjection();
    world.perspectiveProjection(90, viewWidth / viewHeight, 0.2f, 1000);

    vec3f D = swimmerFacing(swimmer.yaw, swimmer.pitch);
    vec3f U = swimmerUp(swimmer.yaw, swimmer.pitch);
    if (!oldSwimmerUp) oldSwimmerUp = U;
    D = smoothForward(lastForward, D);

    trail.emplace_back(clock, SwimmerTransform{swimmer.position, U});
    vec3f base = trailBase(trail, swimmer.position);
    U = smoothUp(*oldSwimmerUp, U);

    base = base - D * cameraDistance;
    vec3f offset = U * cameraHeight;
    vec3f flat(lastForward.x, lastForward.y, 0);
    flat.normalize();
    if (!(flat == lastForward) && hasNaN(offset)) diagnosticLine(DiagnosticStream::out, "chelou3");
    vec3f eye = base + offset;
    vec3f target = base + D + offset;
    vec3f up = U;
    cameraEye = eye;
    if (currentCameraPath != nullptr && cameraPathPose(*currentCameraPath, eye, target, up)) cameraEye = eye;
    world.lookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    oldSwimmerUp = U;
}

// Every pixel of the frame: the room's passes in their fixed order, then the overlays.
void Kelmar::drawFrame() {
    Renderer& gpu = Renderer::renderer;
    basicShader.bind();
    gpu.clear();

    // ---- scene ----
    gpu.enableDepthMask(true);
    float M[16];
    bindUnderwaterShader(M);
    drawOpaqueScene(M);
    waterFrame += 1;
    if (waterFrame > 63) waterFrame = 0;
    drawSeaweed();
    drawWaterBody();

    // ---- overlays ----
    gpu.enableDepthMask(false);
    gpu.enableDepthTest(false);
    drawFades();
    drawHudIcons();
    gpu.enableDepthMask(true);
    gpu.enableDepthTest(true);
}

void Kelmar::bindUnderwaterShader(float* M) {
    underwaterShader.bind();
    waterFrames[waterFrame / 2].bind(1);
    vec3f light(0.5f, 1, -2);
    light.normalize();
    underwaterShader.sendVector3D("lightDirection", light);
    underwaterShader.sendMatrix4x4("projMat", world.getProjMat());
    // The refraction turns the light's direction straight down.
    identity(M);
    vec3f down(0, 0, -1);
    quaternionToMatrix4x4(Quaternion::fromTo(light, down), M);
}

void Kelmar::drawOpaqueScene(float* M) {
    Renderer& gpu = Renderer::renderer;
    // The opaque passes cover most of the screen several times over (the cliff border, drawn
    // first, mostly lies behind the room), and every pixel of them reads two mip-mapped textures.
    // So the depth of the room's mesh, drawn last and around everything, goes down first, colour
    // off, with a program that only places vertices (as the underwater program does, both with
    // an invariant position, so the depth is the same to the bit). Under the depth test's
    // less-or-equal the opaque passes then shade only what that mesh does not hide, and each
    // pixel ends with the fragment that wins without it: the last of the nearest. The depth of
    // any of those passes laid down first would keep that; the others hide little, and laying
    // theirs down as well measured slower. It holds while each of them hides what lies behind
    // it under the blending, so a picture with a transparent pixel keeps the plain passes; and
    // then the blending itself is left out, its result being the fragment's colour.
    const bool depthFirst = gpu.depthPrepass && opaquePassesHide();
    if (depthFirst) {
        gpu.enableColorWrites(false);
        drawRoomMeshDepth();
        gpu.enableColorWrites(true);
        gpu.enableBlending(false);
    }
    drawOpaquePasses(M);
    if (depthFirst) gpu.enableBlending(true);
}

void Kelmar::drawSeaweed() {
    seaweedTexture.bind(0);
    seaweedShader.bind();
    seaweedShader.sendMatrix4x4("projMat", world.getProjMat());
    for (Seaweed& s : currentRoom->seaweeds) {
        seaweedShader.sendVector3D("offset", s.offset);
        seaweedObject.addPitch(s.tilt.y);
        seaweedObject.addRoll(s.tilt.x);
        renderObject(&seaweedObject, &seaweedTexture, s.position);
    }
}

void Kelmar::drawWaterBody() {
    const Room& R = *currentRoom;
    const vec3f E = cameraEye;
    if (!(E.z > 1 || (E.z < 0 && E.y < 0))) return;
    waterShader.bind();
    waterShader.sendMatrix4x4("projMat", world.getProjMat());
    waterBody.x() = R.left;
    waterBody.y() = R.bottom;
    waterBody.setScale((R.right - R.left) / 2, (R.top - R.bottom) / 2, 10);
    waterBody.render(world.getMVMat());
}

void Kelmar::drawFades() {
    const Room& R = *currentRoom;
    if (R.transitioning || R.entryTransition) {
        transitionShader.bind();
        float ratio = R.transitioning ? R.transitionTime / transitionDuration
                                      : (transitionDuration - R.transitionTime) / transitionDuration;
        transitionShader.sendFloat("ratio", ratio);
        transitionShader.sendMatrix4x4("projMat", hudWorld.getProjMat());
        blackQuad.x() = -16.5f;
        blackQuad.y() = -12;
        blackQuad.setScale(40, 30, 1);
        blackQuad.render(hudWorld.getMVMat());
    }

    if (helpTimer < helpDuration) {
        transitionShader.bind();
        transitionShader.sendMatrix4x4("projMat", hudWorld.getProjMat());
        // The picture fades out over its last 2 seconds.
        float ratio = helpTimer >= helpDuration - 2 ? (helpDuration - helpTimer) / 2 : 1.0f;
        transitionShader.sendFloat("ratio", ratio);
        controlsPicture.x() = 6;
        controlsPicture.y() = 2;
        controlsPicture.setScale(8, 2, 1);
        controlsPicture.render(hudWorld.getMVMat());
    }
}

void Kelmar::drawHudIcons() {
    const Room& R = *currentRoom;
    basicShader.bind();
    basicShader.sendMatrix4x4("projMat", hudWorld.getProjMat());
    for (unsigned i = 0; i < R.leverCount; ++i) {
        const Lever& lever = R.levers[i];
        if (!lever.mechanism.moving && lever.interactionAABB.containsPoint(swimmer.position)) {
            ctrlIcon.x() = 3;
            ctrlIcon.y() = 2;
            ctrlIcon.render(hudWorld.getMVMat());
        }
    }
    const bool held[4] = {swimmer.redKey, swimmer.greenKey, swimmer.blueKey, swimmer.goldKey};
    const float keyY[4] = {8, 6, 4, 2};
    for (int i = 0; i < 4; ++i) {
        if (!held[i]) continue;
        keyIcons[i].x() = 2;
        keyIcons[i].y() = keyY[i];
        keyIcons[i].render(hudWorld.getMVMat());
    }
}

void Kelmar::drawNotice(const std::string& text, float opacity) {
    if (text != noticeShown) {
        noticeShown = text;
        // One unit per letter, centred on the 40-unit board, in the top band; a dark copy
        // behind keeps it readable over the bright water.
        const float s = noticeScale, x = 10 * s - noticeShown.size() / 2.0f, y = 10.4f * s;
        noticeShadow.build(noticeShown.c_str(), x + 0.08f, y - 0.08f, 0, 1, 0, 0, 0, &fontTexture,
                           &noticeWorld);
        noticeText.build(noticeShown.c_str(), x, y, 0, 1, 1.0f, 0.88f, 0.35f, &fontTexture, &noticeWorld);
    }
    Renderer& gpu = Renderer::renderer;
    gpu.enableDepthMask(false);
    gpu.enableDepthTest(false);
    transitionShader.bind();
    transitionShader.sendMatrix4x4("projMat", noticeWorld.getProjMat());
    transitionShader.sendFloat("ratio", opacity);
    noticeShadow.draw();
    noticeText.draw();
    gpu.enableDepthMask(true);
    gpu.enableDepthTest(true);
}
