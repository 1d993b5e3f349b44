/*
 * Runs the car-dodging scene. init loads every texture, mesh, outline and shader, collects each
 * failure as a line in problems, and ends on the title screen. reset is called from init and from
 * input; it rebuilds the truck, the bar and the car slots and rereads the cars file. Each frame,
 * prepare reads input, tests the spinning bar against active cars, releases due carQueue entries
 * into free slots, and refills the queue from a random wave once it runs dry. clock, hitTimer,
 * playing and gameOver, set by reset and prepare, decide what render draws and with which shader.
 */
#include "Example.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "InputManager.h"
#include "Matrix.h"
#include "Renderer.h"

namespace {

Shader::UniformLayout uniform(const char* name, unsigned short size) {
    Shader::UniformLayout u;
    u.name = name;
    u.size = size;
    return u;
}

// One car entry: an object with the numbers "x", "speed" and "time".
std::string readCar(const rapidjson::Value& v, const std::string& where, Example::CarAttributes& car) {
    // Fields are read in the order x, speed, time and the first failure returns its message at
    // once, so car may be half filled; callers treat an empty string as success and discard
    // everything else.
    if (!v.IsObject()) return where + " is not an object";
    float* fields[3] = {&car.x, &car.speed, &car.time};
    const char* names[3] = {"x", "speed", "time"};
    // fields[i] and names[i] pair up by index, so the two arrays must keep the same order.
    for (int i = 0; i < 3; ++i) {
        auto m = v.FindMember(names[i]);
        if (m == v.MemberEnd()) return where + " has no \"" + names[i] + "\"";
        if (!m->value.IsNumber()) return where + " has a \"" + names[i] + "\" that is not a number";
        *fields[i] = m->value.GetFloat();
    }
    return "";
}

} // namespace

Example::Example() {
    app = this;
}

// Unlike the direct pushes in init, this also echoes the line to standard error.
void Example::problem(const std::string& line) {
    std::cerr << line << std::endl;
    problems.push_back(line);
}

// Everything is parsed into the locals script and waves first; carQueue and patterns are only
// replaced after the whole file passed, so a refused file leaves the running game as it was.
// "cars" is optional: without it the queue is kept, and only the waves change.
std::string Example::loadCarsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string error;
    std::vector<CarAttributes> script;
    std::vector<std::vector<CarAttributes>> waves;
    rapidjson::Document doc;
    if (!in) {
        error = "cannot be opened";
    } else {
        std::stringstream content;
        content << in.rdbuf();
        doc.Parse(content.str().c_str());
        if (doc.HasParseError())
            error = std::string("is not valid JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                    " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        else if (!doc.IsObject())
            error = "is not a JSON object";
    }
    // hasScript is also what decides later whether carQueue is replaced.
    bool hasScript = error.empty() && doc.HasMember("cars");
    if (hasScript) {
        const rapidjson::Value& cars = doc["cars"];
        if (!cars.IsArray()) error = "\"cars\" is not an array";
        // error.empty() is tested before cars.Size(), so a "cars" that is not an array never has
        // Size called on it.
        for (rapidjson::SizeType i = 0; error.empty() && i < cars.Size(); ++i) {
            CarAttributes car;
            error = readCar(cars[i], "\"cars\"[" + std::to_string(i) + "]", car);
            // A car whose entry failed is pushed too; that is harmless because the failure
            // discards script as a whole.
            script.push_back(car);
        }
    }
    if (error.empty()) {
        // Once the script is used up a wave is drawn at once, so the game needs at least one.
        auto m = doc.FindMember("patterns");
        if (m == doc.MemberEnd())
            error = "has no \"patterns\" (the waves of cars that follow the script)";
        else if (!m->value.IsArray())
            error = "\"patterns\" is not an array";
        else if (m->value.Empty())
            error = "\"patterns\" holds no wave";
        // The error test comes first, so when "patterns" is missing m is never dereferenced.
        for (rapidjson::SizeType w = 0; error.empty() && w < m->value.Size(); ++w) {
            const rapidjson::Value& wave = m->value[w];
            std::string where = "\"patterns\"[" + std::to_string(w) + "]";
            if (!wave.IsArray()) {
                error = where + " is not an array";
                break;
            }
            // The wave is started before its entries are read, so an empty array inside "patterns"
            // is kept as a wave with no cars.
            waves.emplace_back();
            for (rapidjson::SizeType i = 0; error.empty() && i < wave.Size(); ++i) {
                CarAttributes car;
                error = readCar(wave[i], where + "[" + std::to_string(i) + "]", car);
                waves.back().push_back(car);
            }
        }
    }
    if (!error.empty()) {
        error = path + ": " + error;
        problem(error);
        return error;
    }

    // Entries due before the game's start time are dropped, wherever they stand in the file.
    if (hasScript) {
        carQueue.clear();
        for (const CarAttributes& car : script)
            if (!(startTime > car.time)) carQueue.push_back(car);
    }
    patterns = std::move(waves);
    return "";
}

bool Example::init() {
    // problems is cleared here, and each later step only appends, so the result covers this init
    // alone.
    problems.clear();
    // The scene owns a travel script bound to its view, but nothing plays it: a script that is
    // refused is reported without stopping the game.
    bool scriptLoaded = traveller.init("data/cam/camversion1");
    traveller.setWorld(&world);
    startTime = 0;
    startLives = 0;

    struct Picture {
        Texture& texture;
        const char* path;
    };
    const Picture pictures[] = {{fontTexture, "data/font.bmp.fnt"}, {roadTexture, "data/road6.png"},
                                {barTexture, "data/paroi.bmp"},     {truckTexture, "data/truck.bmp"},
                                {grassTexture, "data/grass.bmp"},   {carTexture, "data/whitepixel.bmp"},
                                {heartTexture, "data/heart.png"},   {titleTexture, "data/title.png"}};
    // A texture that failed to load is still uploaded; its pixels are freed once they are on the
    // GPU.
    for (const Picture& p : pictures) {
        p.texture.load(p.path);
        if (!p.texture.error.ok()) problems.push_back(p.texture.error.line());
        p.texture.loadToGPU();
        p.texture.deletePixels();
    }
    heartTexture.smooth(false);
    titleTexture.smooth(false);
    barTexture.smooth(true);

    struct Mesh {
        Object3D& mesh;
        const char* path;
    };
    const Mesh meshes[] = {{quadMesh, "data/quad.json"},
                           {carMeshes[0], "data/meshes/display/carBlue.json"},
                           {carMeshes[1], "data/meshes/display/carYellow.json"},
                           {carMeshes[2], "data/meshes/display/carRed.json"},
                           {carMeshes[3], "data/meshes/display/carGreen.json"},
                           {backgroundMesh, "data/quadBackground.json"}};
    for (const Mesh& m : meshes) {
        // Buffers are generated even for a mesh that failed to load.
        if (!m.mesh.load(m.path)) problems.push_back(m.mesh.lastError);
        m.mesh.genBuffers();
    }
    if (!quadOutline.load("data/meshes/colliders/quadCollider.json"))
        problems.push_back(quadOutline.lastError);

    // Background and HUD pictures are placed in the units of their worlds: the play field for the
    // background, 1280 by 720 pixels for the heart and the title.
    background.init(0, 0, -10, &backgroundMesh, &grassTexture);
    background.setScale(200, 800, 1);
    background.setAnchor(0.5f, 0.5f, 0);
    heartIcon.init(80, 570, -35, &quadMesh, &heartTexture);
    heartIcon.setScale(55, 55, 1);
    heartIcon.setAnchor(0.5f, 0.5f, 0);
    titlePicture.init(640, 360, -35, &quadMesh, &titleTexture);
    titlePicture.setScale(800, 400, 1);
    titlePicture.setAnchor(0.5f, 0.5f, 0);

    // The cars file is read by every reset; the game cannot run without its waves.
    reset();
    bike.object = &player;

    distanceText.build("ca marche!", 150, 35, -35, 90, 0, 1, 0, &fontTexture, &hudWorld);
    distanceText.setYaw(90);
    multiplierText.build("x3", 230, 35, -35, 90, 0, 0, 1, &fontTexture, &hudWorld);
    multiplierText.setYaw(90);
    pointsText.build("ca marche!", 310, 35, -35, 90, 0, 1, 0, &fontTexture, &hudWorld);
    pointsText.setYaw(90);
    modeText.build("NORMAL", 40, 620, -35, 40, 0, 0, 0, &fontTexture, &hudWorld);
    startText.build("PRESS SPACE TO START", 150, 35, -35, 50, 0, 0, 0, &fontTexture, &hudWorld);
    livesModeText.build("PRESS F1 FOR EASY MODE", 80, 450, -35, 30, 0, 0, 0, &fontTexture, &hudWorld);
    livesModeText.setYaw(20);
    randomModeText.build("PRESS F2 FOR RANDOM MODE", 600, 600, -35, 25, 0, 0, 0, &fontTexture, &hudWorld);
    randomModeText.setYaw(-10);
    // The stored strings start equal to the built texts, so show() rebuilds a text only once the
    // game's numbers differ from them.
    std::strcpy(distanceString, "ca marche!");
    std::strcpy(multiplierString, "x3");
    std::strcpy(pointsString, "ca marche!");

    const Shader::UniformLayout uniforms[] = {uniform("mvMat", 16), uniform("projMat", 16)};
    // shader->load reports nothing here, so each stage file is test-opened beforehand to name a
    // missing one in problems. Compile failures are not collected.
    for (auto [shader, path] : {std::pair{&basicShader, "data/shaders/basic-fixed"},
                                std::pair{&gameOverShader, "data/shaders/gameover-fixed"}}) {
        for (const char* stage : {".vert", ".frag"})
            if (!std::ifstream(std::string(path) + stage))
                problems.push_back(std::string(path) + stage + ": cannot be opened");
        shader->load(path);
        shader->setInput(Renderer::standardInputs, uniforms, 2);
        shader->compile();
    }

    // Must follow reset(): it returns the scene to the title screen and empties the queue reset
    // just filled.
    playing = false;
    // The title screen runs on random waves.
    carQueue.clear();
    hudWorld.loadIdentityModelView();
    // Every picture, mesh, outline and shader shows in play, and the cars drive it: without any
    // of them the game does not start.
    bool complete = problems.empty();
    if (!scriptLoaded) problems.push_back(traveller.lastError);
    return complete;
}

// The cars file is read on every reset, so edits to it apply at the next game. A refused file
// keeps the previous carQueue and patterns.
void Example::reset() {
    player.init(0, 0, -2, &quadMesh, &truckTexture);
    player.setScale(2.55f, 7, 1);
    player.setAnchor(0.5f, 0.5f, 0);
    bar.init(0, 0, -1, &quadMesh, &barTexture);
    bar.setScale(0.5f, 13, 1);
    bar.setAnchor(0.5f, 0.5f, 0);
    bar.setCollideMesh(&quadOutline);

    loadCarsFile(carsPath);

    // Each slot draws one of the four car meshes at random; slots wait inactive until prepare
    // moves them to the top edge.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (Car& car : cars) {
        car.speed = 7;
        car.init(0, 13, -1, &carMeshes[std::rand() % 4], &carTexture);
        car.setScale(2.4f, 4, 1);
        car.setAnchor(0.5f, 0.5f, 0);
        car.setCollideMesh(&quadOutline);
        car.active = false;
    }

    gameOver = false;
    // In random mode clock starts at 70, the same startTime that made loadCarsFile drop the
    // earlier script entries. If nothing is left in the queue, waves come from the first frame.
    clock = startTime;
    roadScroll = 200;
    distance = 0;
    background.y() = 50;
    multiplier = 3;
    points = 0;
    sinceReset = 0;
    lives = startLives;
    // hitTimer 0 gives each new game the slow start and the two seconds without collisions that
    // follow a hit.
    hitTimer = 0;
    playing = true;
}

void Example::onResize(int width, int height) {
    Renderer::renderer.viewPort(0, 0, width, height);
    world.loadIdentityProjection();
    hudWorld.loadIdentityProjection();
    // The projections ignore width and height. The play field is 52 by 29.25 units, the same 16:9
    // shape as the 1280 by 720 HUD, so the picture is stretched to fit the window.
    world.orthographicProjection(-26, 26, -14.625f, 14.625f, 1, 1000);
    hudWorld.orthographicProjection(0, 1280, 0, 720, 1, 1000);
}

// Changes a text only when its string changes; its mesh goes back to the GPU on the next draw.
void Example::show(ObjectText& text, char* shown, const char* now) {
    if (std::strcmp(shown, now) == 0) return;
    // A string longer than 15 characters is cut to fit the 16-byte buffer. It then differs from
    // now on every call and is rebuilt each frame.
    std::snprintf(shown, 16, "%s", now);
    text.majChaine(shown);
}

void Example::prepare(float dt) {
    inputManager.pollAll();

    // sinceReset > 1 spaces out toggles. While playing, the toggle restarts through reset, which
    // sets sinceReset to 0; on the title screen sinceReset is set to 0 directly. startTime flips
    // between 0 and 70; the threshold 10 only chooses the direction.
    if (inputManager.buttonR1() && sinceReset > 1) {
        if (startTime > 10) {
            startTime = 0;
            modeText.majChaine("NORMAL");
            randomModeText.majChaine("PRESS F2 FOR RANDOM MODE");
        } else {
            startTime = 70;
            modeText.majChaine("RANDOM");
            randomModeText.majChaine("PRESS F2 FOR NORMAL MODE");
        }
        modeText.mesh.deleteBuffers();
        randomModeText.mesh.deleteBuffers();
        // A mode change made while playing restarts the game so that the new startTime or
        // startLives applies at once.
        if (playing)
            reset();
        else
            sinceReset = 0;
    }
    if (inputManager.buttonL1() && sinceReset > 1) {
        if (startLives == 0) {
            startLives = 3;
            livesModeText.majChaine("PRESS F1 FOR HARD MODE");
        } else {
            startLives = 0;
            livesModeText.majChaine("PRESS F1 FOR EASY MODE");
        }
        livesModeText.mesh.deleteBuffers();
        if (playing)
            reset();
        else
            sinceReset = 0;
    }
    // reset sets playing, so this also starts a game from the title screen.
    if (inputManager.buttonA() && sinceReset > 1) reset();

    // After game over, nothing moves and clock stops; only the buttons above still act.
    if (gameOver) return;

    char line[16];
    std::snprintf(line, sizeof line, "%d", static_cast<int>(distance));
    show(distanceText, distanceString, line);

    // The bar is 13 units long with a centred anchor, so local points (0.5, 0) and (0.5, 1) are
    // its ends. Example: at yaw 0 with centre (x, y), they lie at (x, y - 6.5) and (x, y + 6.5).
    if (hitTimer >= 2 && playing) {
        // The two ends of the bar, as it stood in the previous frame.
        float s = std::sin(barYaw * 0.017453292f), c = std::cos(barYaw * 0.017453292f);
        float rx, ry, fx, fy;
        bar.findAbsolutePoint(&rx, &ry, 0.5f, 0, s, c);
        bar.findAbsolutePoint(&fx, &fy, 0.5f, 1, s, c);
        for (Car& car : cars) {
            if (!car.active) continue;
            // hitTimer is tested again because a hit sets it to 0. At most one life is lost per
            // frame, however many cars touch the bar.
            if (car.pointThroughCollideMesh(fx, fy, rx, ry, 0) && hitTimer >= 2) {
                if (lives > 0) {
                    hitTimer = 0;
                    lives -= 1;
                } else {
                    gameOver = true;
                }
            }
        }
    }
    // After a start or a hit the game runs from standstill back to full speed over one second.
    if (hitTimer < 2 && playing) {
        // hitTimer grows by the real dt, and the world by dt scaled by it. Example: at hitTimer
        // 0.25 everything moves at a quarter speed. From 1 to 2 the speed is full, but no hit is
        // tested yet.
        hitTimer += dt;
        if (hitTimer < 1) dt *= hitTimer;
    }

    bar.x() = player.x();
    bar.y() = player.y();
    // The yaw comes from clock, at 90 degrees per second, so the bar turns once every 4 seconds of
    // game time. A slowdown slows it too.
    barYaw = clock * 90;
    bar.addYaw(barYaw);
    bar.prepare();

    if (!carQueue.empty()) {
        // An entry leaves only once clock has passed its time; an entry due exactly now waits a
        // frame. Cars enter at y 16.5, just above the top of the 14.625-high view.
        while (!carQueue.empty() && clock > carQueue.front().time) {
            Car* free = nullptr;
            for (Car& car : cars)
                if (!car.active) {
                    free = &car;
                    break;
                }
            // With every slot on the road the car waits at the head of the queue.
            if (!free) break;
            free->y() = 16.5f;
            free->x() = carQueue.front().x;
            free->speed = carQueue.front().speed;
            free->active = true;
            carQueue.pop_front();
        }
    } else if (!patterns.empty()) {
        const std::vector<CarAttributes>& wave = patterns[std::rand() % patterns.size()];
        for (CarAttributes car : wave) {
            car.time += clock + 3;
            carQueue.push_back(car);
        }
    }

    for (Car& car : cars) {
        if (!car.active) continue;
        car.y() -= car.speed * dt;
        // Below -16.5 a car is off screen; clearing active frees its slot for the queue.
        if (car.y() < -16.5f) car.active = false;
    }

    roadScroll += 15 * dt;
    background.y() -= 15 * dt;
    raceTrack.y() -= 15 * dt;
    distance += 15 * dt;
    // The road scrolls 15 units a second, so roadScroll climbs from 200 to 600 in about 27
    // seconds. Then it and both road pictures jump back by 400, which keeps the scroll bounded.
    if (roadScroll > 600) {
        roadScroll -= 400;
        background.y() += 400;
        raceTrack.y() += 400;
    }

    float x = player.x();
    vec3f colour;
    // The lane multiplier depends on the truck's x. Example: x = 2 falls inside -4.37..4.09 but
    // outside -1.05..0.84, giving x2.
    if (-1.05f < x && x < 0.84f) {
        multiplier = 3;
        colour = vec3f(0, 0, 1);
    } else if (-4.37f < x && x < 4.09f) {
        multiplier = 2;
        colour = vec3f(0.5f, 0.5f, 1);
    } else {
        multiplier = 1;
        colour = vec3f(0.9f, 0.9f, 1);
    }
    // The colour is compared first so that the text is rebuilt only when the lane changes.
    if (!(vec3f(multiplierText.red, multiplierText.green, multiplierText.blue) == colour)) {
        multiplierText.setColor(colour.x, colour.y, colour.z);
        multiplierText.mesh.deleteBuffers();
    }

    // Points grow at the distance rate times the multiplier. Example: one second at x3 adds 45
    // points while distance adds 15.
    points += 15 * dt * multiplier;
    std::snprintf(line, sizeof line, "x%d", static_cast<int>(multiplier));
    show(multiplierText, multiplierString, line);
    std::snprintf(line, sizeof line, "%d", static_cast<int>(points));
    show(pointsText, pointsString, line);

    // clock and sinceReset advance by the scaled dt, so the slow start also delays the script and
    // the bar.
    clock += dt;
    sinceReset += dt;

    bike.update(dt);
}

void Example::render() {
    Renderer::renderer.clear();
    world.loadIdentityModelView();
    world.translate(0, 0, -10);

    // The second shader covers the title screen and game over, and marks the two seconds after a
    // start or a hit.
    Shader& shader = !playing || gameOver || hitTimer < 2 ? gameOverShader : basicShader;
    shader.bind();
    shader.sendMatrix4x4("projMat", world.getProjMat());

    // With depth test and writes off, drawing order alone decides cover: background, road, truck,
    // bar and cars, then the HUD. Both are restored at the end.
    Renderer::renderer.enableDepthMask(false);
    Renderer::renderer.enableDepthTest(false);

    background.render(world.getMVMat());
    raceTrack.render(&world, &roadTexture);
    if (playing) {
        player.render(world.getMVMat());
        bar.render(world.getMVMat());
    }
    for (Car& car : cars)
        if (car.active) car.render(world.getMVMat());

    // The HUD draws with the same shader in the 1280 by 720 pixel space.
    shader.sendMatrix4x4("projMat", hudWorld.getProjMat());
    if (playing) {
        distanceText.draw();
        multiplierText.draw();
        pointsText.draw();
    }
    modeText.draw();

    // The loop moves the icon, so its x is reset each frame. Example: 3 lives put hearts at 80,
    // 140 and 200.
    heartIcon.x() = 80;
    for (int i = 0; i < lives; ++i) {
        heartIcon.render(hudWorld.getMVMat());
        heartIcon.x() += 60;
    }

    if (!playing) {
        titlePicture.render(hudWorld.getMVMat());
        startText.draw();
        livesModeText.draw();
        randomModeText.draw();
    }

    Renderer::renderer.enableDepthMask(true);
    Renderer::renderer.enableDepthTest(true);
}

void Example::shutdown() {
    // Only these eight textures are released here.
    for (Texture* t : {&fontTexture, &roadTexture, &barTexture, &truckTexture, &grassTexture, &carTexture,
                       &heartTexture, &titleTexture})
        t->unloadFromGPU();
}
