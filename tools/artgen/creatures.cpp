// The enemies: strips of 64 x 64 frames (the aberrant 64 x 128), facing the viewer, drawn
// from a small jointed rig posed frame by frame.
#include "creatures.h"

#include <algorithm>
#include <cmath>

#include "art.h"
#include "noise.h"
#include "paint.h"

namespace {

constexpr float kPi = 3.14159265f;
// kInk is the outline colour for every figure and for the fallen staff and rubble. kBlood fills
// the pools under the last death frames of the grunts and the knight.
const Col kInk = hex(0x0e0a08);
const Col kBlood = hex(0x6a0a0a);

// Body proportions in pixels of the frame. Index 0 of every pair is the limb on the left
// of the picture, 1 the one on the right.
struct Build {
    // cx is the figure's centre column and ground is the row its feet stand on; rows grow
    // downward, so higher body parts have smaller y.
    float cx = 32, ground = 62;
    float legLen = 18, torsoLen = 15, neck = 2, headR = 6.5f;
    float hipHalf = 4.5f, footOut = 1.5f, shoulderHalf = 9, chestHalf = 10, waistHalf = 7;
    float upperArm = 9, foreArm = 9;
    float thighR = 3.6f, shinR = 3, armR = 3, foreR = 2.7f, handR = 2.8f;
    // The standing height from feet to head top, which fallXf uses to slide a toppled figure back
    // to the frame's centre; the default build gives 18 + 15 + 2 + 13 = 48.
    float height() const { return legLen + torsoLen + neck + 2 * headR; }
};

struct Pose {
    // bob raises and crouch lowers the hips, and sway shifts them sideways. lean tilts the upper
    // body in degrees and head turns the head further. lift raises a foot and step moves it
    // outward.
    float bob = 0, crouch = 0, lean = 0, sway = 0, head = 0;
    float lift[2] = {0, 0}, step[2] = {0, 0};
    float arm[2] = {15, 15}, elbow[2] = {20, 20};  // out from hanging; elbow bent inward
    float weapon = 170;                            // direction of the held weapon
    float power = 0;                               // spell glow, wing spread: per kind
};

// The frame positions of every joint that solve works out from a Build and a Pose; index k follows
// the Build's left and right convention.
struct Joints {
    Xf tilt;  // the upper body's lean about the hips
    V2 hip, chest, head;
    V2 hipJ[2], knee[2], foot[2], sh[2], elb[2], hand[2];
    // Places a point given as an offset from the hip, then turns it with the upper body's lean, so
    // torso shapes follow the tilt.
    V2 body(float x, float y) const { return tilt(hip + V2{x, y}); }
};

// Finds the knee of a leg of total length len split into equal halves. The knee sits off the
// hip-to-foot midpoint by h = sqrt((len/2)^2 - (dist/2)^2); for len 18 and dist 14.4, h = sqrt(81
// - 51.84) = 5.4.
V2 kneeFor(V2 hip, V2 foot, float len, float side) {
    V2 d = foot - hip;
    float dist = std::hypot(d.x, d.y);
    V2 mid = lerp(hip, foot, 0.5f);
    // A foot at or beyond full reach leaves the leg straight, with the knee at the midpoint.
    if (dist >= len) return mid;
    float h = std::sqrt(len * len / 4 - dist * dist / 4);
    V2 perp{-d.y / dist, d.x / dist};
    // side picks which way the knee bends, -1 toward the picture's left and +1 toward its right,
    // so each knee bows outward.
    if (perp.x * side < 0) perp = perp * -1;
    return mid + perp * h;
}

// Works out the joints in order: first the hips from crouch, bob and sway, then the tilt about the
// hip. Next, for each side, come the hip joint, the foot on the ground, the knee between them, the
// shoulder and the arm chain. The head comes last, from the chest.
Joints solve(const Build& b, const Pose& q) {
    Joints j;
    j.hip = {b.cx + q.sway, b.ground - b.legLen + q.crouch - q.bob};
    j.tilt = Xf::rotate(j.hip, q.lean);
    for (int k = 0; k < 2; ++k) {
        float s = k ? 1.0f : -1.0f;
        j.hipJ[k] = j.body(s * b.hipHalf, 0);
        // Feet are placed in the frame rather than through the tilt, so leaning never moves them.
        // Each stands hipHalf + footOut + step out from the centre, raised by lift.
        j.foot[k] = {b.cx + s * (b.hipHalf + b.footOut + q.step[k]), b.ground - q.lift[k]};
        j.knee[k] = kneeFor(j.hipJ[k], j.foot[k], b.legLen, s);
        j.sh[k] = j.body(s * b.shoulderHalf, -b.torsoLen);
        // Angles run in degrees from straight up toward +x, the reading atan2(dir.x, -dir.y) gives
        // in the claw code. So 180 hangs the arm down, and arm swings it outward on both sides:
        // 180 + arm on the left, 180 - arm on the right.
        float up = 180 - s * q.arm[k] + q.lean;
        j.elb[k] = j.sh[k] + polar(up, b.upperArm);
        // Adding s * elbow turns the forearm back toward the body from the upper arm's direction.
        j.hand[k] = j.elb[k] + polar(up + s * q.elbow[k], b.foreArm);
    }
    j.chest = j.body(0, -b.torsoLen);
    // The head centre sits neck + headR from the chest, along the lean plus the head turn; a
    // negative neck, as on the gargoyle and the aberrant, sinks it toward the chest.
    j.head = j.chest + polar(q.lean + q.head, b.neck + b.headR);
    return j;
}

// A point near the head, turned with it.
V2 onHead(const Joints& j, const Pose& q, float x, float y) {
    // The offset is taken from the head centre and turned about it by lean plus head, so eyes and
    // horns follow a tilted head.
    return Xf::rotate(j.head, q.lean + q.head)(j.head + V2{x, y});
}

// Draws each leg as tapering capsules, hip to knee and knee to just above the foot, with a boot
// ellipse pushed 1.2 pixels outward.
void legs(Painter& p, const Build& b, const Joints& j, Col thigh, Col shin, Col boot,
          float bootLen) {
    for (int k = 0; k < 2; ++k) {
        float s = k ? 1.0f : -1.0f;
        p.capsule(j.hipJ[k], j.knee[k], b.thighR, b.shinR, thigh);
        p.capsule(j.knee[k], j.foot[k] + V2{0, -1.5f}, b.shinR, b.shinR * 0.9f, shin);
        p.ellipse(j.foot[k] + V2{s * 1.2f, -1.2f}, bootLen, 2.4f, boot);
    }
}

void torso(Painter& p, const Build& b, const Joints& j, Col c) {
    float t = b.torsoLen;
    // A six-sided trunk runs from the waist, 3 pixels below the hip, to shoulders 1.5 pixels above
    // the chest line. Every corner is placed through body, so the whole trunk leans.
    p.polygon({j.body(-b.waistHalf, 3), j.body(b.waistHalf, 3), j.body(b.chestHalf, -t + 3),
               j.body(b.chestHalf - 3, -t - 1.5f), j.body(-b.chestHalf + 3, -t - 1.5f),
               j.body(-b.chestHalf, -t + 3)},
              c, 0.8f, j.hip, j.chest, b.chestHalf);
}

void upperArm(Painter& p, const Build& b, const Joints& j, int k, Col upper, Col fore) {
    p.capsule(j.sh[k], j.elb[k], b.armR, b.foreR, upper);
    p.capsule(j.elb[k], j.hand[k], b.foreR, b.foreR * 0.9f, fore);
}

// Falling over to the right about the feet, ending centred in the frame with the back on
// the floor.
Xf fallXf(const Build& b, float deg) {
    // s goes from 0 upright to 1 lying flat, so the correction grows with the fall. At 90 degrees,
    // the figure turned about its feet is moved left by 0.48 of its height and up by chestHalf -
    // 1. For the plain grunt, height 17 + 15 + 2 + 14 = 48 gives about 23 pixels left and 10 up.
    float s = std::sin(deg * kPi / 180);
    return Xf::rotate({b.cx, b.ground}, deg)
        .then(Xf::move(-s * b.height() * 0.48f, -s * (b.chestHalf - 1)));
}

// Pixels vanish where noise stays under t; with `fromTop` the top goes first.
Pic dissolved(const Pic& src, float t, int seed, bool fromTop) {
    // Works on a copy, clearing pixels to the default colour. The same seed gives the same noise
    // on every frame, so a rising t only widens the holes.
    Pic out = src;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            // Sixty percent of the noise comes from 2 x 2 blocks, so holes open in small clumps
            // rather than single pixels.
            float n = hash01(x / 2, y / 2, seed) * 0.6f + 0.4f * hash01(x, y, seed + 1);
            // Halving the noise and adding half the row fraction makes the top rows' values
            // smaller, so they fall under t first.
            if (fromTop) n = n * 0.5f + 0.5f * static_cast<float>(y) / src.h;
            if (n < t) out.at(x, y) = Col{};
        }
    return out;
}

// Stone grain: opaque pixels randomly a little lighter or darker.
Pic speckled(const Pic& src, float amount, int seed) {
    Pic out = src;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            Col& c = out.at(x, y);
            // Only pixels with some alpha change. The factor is 1 + (hash - 0.5) * 2 * amount, so
            // a hash of 0.75 with amount 0.12 brightens by 6 percent.
            if (c.a > 0) c = scale(c, 1 + (hash01(x, y, seed) - 0.5f) * 2 * amount);
        }
    return out;
}

Pic finish(const Painter& p) { return outlined(p.resolve(), kInk); }
// Mixes 35 percent of a red-orange into the picture for the one-frame hurt strips.
Pic hurt(const Pic& pic) { return tinted(pic, hex(0xff4a3a), 0.35f); }

// --- Walk cycle shared by the two-legged kinds ----------------------------------------------

Pose walkPose(int i, int n, float stride, float swing) {
    // The phase runs once round the circle over the n frames: for positive sine the left foot
    // lifts, for negative the right. At the peak (s = 1) with stride 3.5, the left foot rises 3.5,
    // the body bobs up 1.05, sways 1.225 right and leans -3.15 degrees.
    float ph = 2 * kPi * i / n, s = std::sin(ph);
    Pose q;
    q.lift[0] = stride * std::max(0.0f, s);
    q.lift[1] = stride * std::max(0.0f, -s);
    q.bob = 0.3f * stride * std::fabs(s);
    q.sway = 0.35f * stride * s;
    q.lean = -0.9f * stride * s;
    // The arms swing opposite ways, and each elbow bends more while the foot on its side is down.
    q.arm[0] = 14 + swing * 0.3f * s;
    q.arm[1] = 14 - swing * 0.3f * s;
    q.elbow[0] = 20 + swing * std::max(0.0f, -s);
    q.elbow[1] = 20 + swing * std::max(0.0f, s);
    // The weapon direction rocks 8 degrees either way with the stride.
    q.weapon = 165 + 8 * s;
    return q;
}

// Hurt: thrown back and to the side, arms flung out.
Pose hurtPose() {
    // Built from a default Pose, so step and lift stay zero and both feet stay planted.
    Pose q;
    q.lean = 10;
    q.head = 14;
    q.sway = -1.5f;
    q.arm[0] = 50;
    q.arm[1] = 45;
    q.elbow[0] = q.elbow[1] = 10;
    q.weapon = 120;
    q.crouch = 1.5f;
    return q;
}

// Frame i of n of a fall: knees give, the body topples to the right and lies still on its
// back, the upper arm flung past the head, the other along the body.
Pose fallPose(int i, int n, float* angle) {
    // t runs from 0 to 1 across the frames, and a one-frame strip takes the last pose. The crouch
    // peaks at 6 and is back to 0 by t of about 0.77, while the topple angle waits until t 0.15
    // and then eases to 90. In a 4-frame strip, frame 1 (t 1/3) crouches about 5.9 and turns about
    // 10 degrees; frame 2 turns about 45.
    float t = n > 1 ? static_cast<float>(i) / (n - 1) : 1;
    Pose q = hurtPose();
    q.crouch = 6 * std::sin(kPi * std::min(1.0f, t * 1.3f));
    q.lean *= 1 - t;
    q.head *= 1 - t;
    // As the fall goes on, the upper arm is flung further out past the head and the other swings
    // back along the body.
    q.arm[0] = 50 + 30 * t;
    q.arm[1] = 45 - 35 * t;
    q.weapon = 120 + 40 * t;
    *angle = 90 * std::pow(std::clamp((t - 0.15f) / 0.85f, 0.0f, 1.0f), 1.4f);
    return q;
}

// --- Grunts ---------------------------------------------------------------------------------

enum class Grunt { Plain, Hooded, Ninja };

// The ninja gets a slimmer trunk, a smaller head and longer legs; the plain and hooded grunts
// share the broader build with thicker limbs.
Build gruntBuild(Grunt g) {
    Build b;
    if (g == Grunt::Ninja) {
        b.shoulderHalf = 8.5f;
        b.chestHalf = 9;
        b.waistHalf = 6.5f;
        b.headR = 6;
        b.legLen = 19;
        b.thighR = 3.2f;
        b.armR = 2.7f;
    } else {
        b.legLen = 17;
        b.headR = 7;
        b.shoulderHalf = 10;
        b.chestHalf = 11;
        b.waistHalf = 8;
        b.thighR = 4;
        b.shinR = 3.5f;
        b.armR = 3.6f;
        b.foreR = 3.4f;
        b.handR = 3.6f;
    }
    return b;
}

void gruntHead(Painter& p, const Joints& j, const Pose& q, float r) {
    Col skin = hex(0x6f9a4a);
    // Two pointed ears, one for each of s = -1 and 1, reaching r + 4.5 out from the head centre.
    for (float s : {-1.0f, 1.0f})
        p.polygon({onHead(j, q, s * (r - 1), -2), onHead(j, q, s * (r + 4.5f), -5),
                   onHead(j, q, s * (r - 1), 1.5f)},
                  scale(skin, 0.85f));
    p.circle(j.head, r, skin);
    // The muzzle, then brows slanting down toward the nose, red eyes, a mouth line and two tusks,
    // all placed with onHead so they turn with the head.
    p.ellipse(onHead(j, q, 0, 3), r * 0.75f, r * 0.45f, scale(skin, 0.9f), 0.6f);
    p.line(onHead(j, q, -4.5f, -2.6f), onHead(j, q, -1, -1.2f), 1.4f, hex(0x2a3a1a));
    p.line(onHead(j, q, 4.5f, -2.6f), onHead(j, q, 1, -1.2f), 1.4f, hex(0x2a3a1a));
    p.circle(onHead(j, q, -2.6f, -0.6f), 1.1f, hex(0xff3a20), 0);
    p.circle(onHead(j, q, 2.6f, -0.6f), 1.1f, hex(0xff3a20), 0);
    p.line(onHead(j, q, -3, 3.6f), onHead(j, q, 3, 3.6f), 1.2f, hex(0x1e1410));
    p.polygon({onHead(j, q, -3, 3.6f), onHead(j, q, -1.8f, 3.6f), onHead(j, q, -2.6f, 1.2f)},
              hex(0xf0ecd8));
    p.polygon({onHead(j, q, 3, 3.6f), onHead(j, q, 1.8f, 3.6f), onHead(j, q, 2.6f, 1.2f)},
              hex(0xf0ecd8));
}

void spikedClub(Painter& p, V2 hand, float dir) {
    // A 17-pixel shaft along the weapon direction, starting 2 pixels behind the hand, with four
    // studs round its head at 85 percent of its length.
    V2 end = hand + polar(dir, 17);
    p.capsule(hand - polar(dir, 2), end, 1.6f, 3.4f, hex(0x7a4e28));
    for (float a : {-70.0f, 0.0f, 70.0f, 180.0f})
        p.circle(lerp(hand, end, 0.85f) + polar(dir + 90 + a, 3.4f), 1.1f, hex(0xb8b8c0), 0.5f);
}

void katana(Painter& p, V2 hand, float dir) {
    // A hilt behind the hand, a 25-pixel blade ahead of it and a round guard just past the hand.
    p.capsule(hand - polar(dir, 5), hand, 1.2f, 1.2f, hex(0x2a2222), 0.5f);
    p.capsule(hand + polar(dir, 1.5f), hand + polar(dir, 25), 1.2f, 0.6f, hex(0xdce2ea), 0.6f);
    p.circle(hand + polar(dir, 1), 1.8f, hex(0xc8a040), 0.6f);
}

void iceGlow(Painter& p, V2 c, float size) {
    // Six rays, 60 degrees apart and 1.8 times the glow size long, round a pale disc with a white
    // core.
    for (int i = 0; i < 6; ++i)
        p.line(c, c + polar(i * 60.0f + 15, size * 1.8f), 1.2f, hex(0x9ae8ff));
    p.circle(c, size, hex(0x8ad8ff), 0.5f);
    p.circle(c, size * 0.55f, hex(0xffffff), 0);
}

// Works out the joints and paints the chosen kind into a 64 x 64 painter that applies xf, then
// finishes with the ink outline. attacking changes only the hooded grunt, which then holds a glow
// between its hands.
Pic drawGrunt(Grunt g, const Pose& q, const Xf& xf, bool attacking) {
    Build b = gruntBuild(g);
    Joints j = solve(b, q);
    Painter p(64, 64);
    p.xf = xf;
    if (g == Grunt::Plain) {
        Col skin = hex(0x6f9a4a), vest = hex(0x6a4428), pants = hex(0x4a3c30);
        legs(p, b, j, pants, pants, hex(0x2a1e16), 4.5f);
        torso(p, b, j, skin);
        // Vest halves go on both sides of the chest, then the belt across the hip and its buckle
        // centred on the hip.
        for (float s : {-1.0f, 1.0f})
            p.polygon(
                {j.body(s * b.waistHalf, 2), j.body(s * 1.5f, 2), j.body(s * 2.5f, -b.torsoLen),
                 j.body(s * (b.chestHalf - 1), -b.torsoLen + 1)},
                vest, 0.6f, j.hip, j.chest, b.chestHalf);
        p.polygon({j.body(-b.waistHalf - 0.5f, -1), j.body(b.waistHalf + 0.5f, -1),
                   j.body(b.waistHalf + 0.5f, 2.5f), j.body(-b.waistHalf - 0.5f, 2.5f)},
                  hex(0x2a1a10));
        p.rect(j.hip.x - 1.5f, j.hip.y - 1, 3, 3.5f, hex(0xd0a040));
        gruntHead(p, j, q, b.headR);
        for (int k = 0; k < 2; ++k) upperArm(p, b, j, k, skin, skin);
        // A bracer over the left forearm, running 60 percent of the way from elbow to hand.
        p.capsule(j.elb[0], lerp(j.elb[0], j.hand[0], 0.6f), b.foreR + 0.4f, b.foreR + 0.4f,
                  hex(0x5a3a20), 0.8f);
        // The club is held in the right hand (index 1) and points along q.weapon.
        spikedClub(p, j.hand[1], q.weapon);
        for (int k = 0; k < 2; ++k) p.circle(j.hand[k], b.handR, skin);
    } else if (g == Grunt::Hooded) {
        Col robe = hex(0x2e3e62), dark = hex(0x1c2640), hands = hex(0x7a8a9a);
        legs(p, b, j, dark, dark, hex(0x1a1a20), 4);
        // The hem corners are given in frame coordinates at hip.y + 11, not through body, so the
        // hem stays level when the grunt leans. It also swings against the sway by 0.8 of it.
        float sw = -q.sway * 0.8f;
        p.polygon({j.body(-b.chestHalf, -b.torsoLen + 1), j.body(b.chestHalf, -b.torsoLen + 1),
                   j.body(b.waistHalf + 4, 4), V2{b.cx + b.waistHalf + 6 + sw, j.hip.y + 11},
                   V2{b.cx - b.waistHalf - 6 + sw, j.hip.y + 11}, j.body(-b.waistHalf - 4, 4)},
                  robe, 0.8f, j.hip, j.chest, b.chestHalf + 2);
        // A trim strip down the robe's front, from just under the chest to 8 pixels below the hip.
        p.rect(j.hip.x - 1.2f, j.chest.y + 2, 2.4f, j.hip.y - j.chest.y + 8, hex(0x8a9ab8));
        p.polygon({j.body(-b.waistHalf, -1), j.body(b.waistHalf, -1), j.body(b.waistHalf, 1.5f),
                   j.body(-b.waistHalf, 1.5f)},
                  hex(0x141820));
        // The hood's peak, a dark face oval and two glowing eyes, all turned with the head.
        p.polygon({onHead(j, q, -5, -4), onHead(j, q, 2, -b.headR - 6), onHead(j, q, 5, -3)}, robe,
                  0.6f);
        p.circle(j.head, b.headR + 1.5f, robe);
        p.ellipse(onHead(j, q, 0, 1), b.headR - 1.8f, b.headR - 1.2f, hex(0x0a0c14), 0);
        p.circle(onHead(j, q, -2.2f, 0.5f), 1.0f, hex(0x7ae8ff), 0);
        p.circle(onHead(j, q, 2.2f, 0.5f), 1.0f, hex(0x7ae8ff), 0);
        // The sleeves widen toward the hands, so each forearm capsule ends 1.6 pixels wider than
        // the forearm radius.
        for (int k = 0; k < 2; ++k) {
            p.capsule(j.sh[k], j.elb[k], b.armR + 0.5f, b.foreR + 0.6f, robe);
            p.capsule(j.elb[k], j.hand[k], b.foreR + 0.6f, b.foreR + 1.6f, robe);
        }
        for (int k = 0; k < 2; ++k) p.circle(j.hand[k], b.handR - 1.2f, hands);
        // The glow sits midway between the hands, 2 pixels up.
        if (attacking) iceGlow(p, lerp(j.hand[0], j.hand[1], 0.5f) + V2{0, -2}, 4.5f);
    } else {
        Col cloth = hex(0x26262e), sash = hex(0xb8201c), skin = hex(0xd8a47a);
        legs(p, b, j, cloth, cloth, hex(0x14141a), 3.6f);
        torso(p, b, j, cloth);
        p.line(j.body(-b.chestHalf + 2, -b.torsoLen + 1), j.body(2, -3), 1.2f, hex(0x3a3a46));
        p.polygon({j.body(-b.waistHalf - 0.5f, -1.5f), j.body(b.waistHalf + 0.5f, -1.5f),
                   j.body(b.waistHalf + 0.5f, 2), j.body(-b.waistHalf - 0.5f, 2)},
                  sash);
        // Two sash tails hang from the belt and two from the headband; each is pushed against
        // q.sway, so they trail behind the body's sideways motion.
        p.capsule(j.body(b.waistHalf - 1, 1), j.body(b.waistHalf + 3 - q.sway, 11), 1.4f, 1.0f,
                  sash, 0.5f);
        p.capsule(j.body(b.waistHalf - 2, 1), j.body(b.waistHalf - q.sway, 12), 1.2f, 0.9f, sash,
                  0.5f);
        p.capsule(onHead(j, q, -b.headR + 1, -2), onHead(j, q, -b.headR - 7 - q.sway, 1), 1.2f,
                  0.8f, sash, 0.5f);
        p.capsule(onHead(j, q, -b.headR + 1, -2), onHead(j, q, -b.headR - 6 - q.sway, 4), 1.1f,
                  0.7f, sash, 0.5f);
        // A cloth-wrapped head with a skin-coloured slit, white eyes and a headband across the
        // brow.
        p.circle(j.head, b.headR, cloth);
        p.ellipse(onHead(j, q, 0, 0), b.headR - 1, 1.7f, skin, 0.4f);
        p.circle(onHead(j, q, -2.2f, 0), 0.9f, hex(0xffffff), 0);
        p.circle(onHead(j, q, 2.2f, 0), 0.9f, hex(0xffffff), 0);
        p.polygon({onHead(j, q, -b.headR, -3.6f), onHead(j, q, b.headR, -3.6f),
                   onHead(j, q, b.headR, -2), onHead(j, q, -b.headR, -2)},
                  sash);
        for (int k = 0; k < 2; ++k) upperArm(p, b, j, k, cloth, cloth);
        // The katana is in the right hand, pointing along q.weapon.
        katana(p, j.hand[1], q.weapon);
        for (int k = 0; k < 2; ++k) p.circle(j.hand[k], b.handR, hex(0x4a4a52));
    }
    return finish(p);
}

// The hooded grunt raises both arms with sharply bent elbows. The ninja swings the sword arm high
// with the blade at 300 degrees and drops into a wide stance. The plain grunt raises the club arm
// to 155 with the club at 330.
Pose gruntAttackPose(Grunt g) {
    Pose q;
    if (g == Grunt::Hooded) {
        q.arm[0] = q.arm[1] = 55;
        q.elbow[0] = q.elbow[1] = 95;
        q.lean = -3;
    } else if (g == Grunt::Ninja) {
        q.arm[1] = 140;
        q.elbow[1] = 40;
        q.arm[0] = 35;
        q.elbow[0] = 50;
        q.weapon = 300;
        q.lean = 6;
        q.crouch = 2;
        q.step[0] = q.step[1] = 2;
    } else {
        q.arm[1] = 155;
        q.elbow[1] = 25;
        q.arm[0] = 30;
        q.weapon = 330;
        q.lean = -5;
        q.head = 5;
    }
    return q;
}

// The plain grunt stands in the default Pose, the hooded grunt holds its hands in front, and the
// ninja stands crouched with its sword low.
Pose gruntStandPose(Grunt g) {
    Pose q;
    if (g == Grunt::Hooded) {
        q.arm[0] = q.arm[1] = 8;
        q.elbow[0] = q.elbow[1] = 70;
    } else if (g == Grunt::Ninja) {
        q.crouch = 1.5f;
        q.step[0] = q.step[1] = 1.5f;
        q.weapon = 140;
        q.arm[1] = 25;
    }
    return q;
}

// Draws n frames of one act and joins them into one strip. Walk, attack, hurt and die replace the
// standing pose; other acts keep it.
Pic gruntStrip(Grunt g, Act act, int n) {
    std::vector<Pic> frames;
    Build b = gruntBuild(g);
    for (int i = 0; i < n; ++i) {
        Pose q = gruntStandPose(g);
        Xf xf;
        switch (act) {
            case Act::Walk:
                // The ninja strides 4.5 and the others 3.5; the hooded grunt swings its arms half
                // as far.
                q = walkPose(i, n, g == Grunt::Ninja ? 4.5f : 3.5f, g == Grunt::Hooded ? 15 : 30);
                // Fixed elbow bends overwrite walkPose's swinging ones, keeping the hooded grunt's
                // hands forward.
                if (g == Grunt::Hooded) q.elbow[0] = q.elbow[1] = 60;
                if (g == Grunt::Ninja) q.crouch = 1.5f;
                break;
            case Act::Attack:
                q = gruntAttackPose(g);
                break;
            case Act::Hurt:
                q = hurtPose();
                break;
            case Act::Die: {
                float angle;
                q = fallPose(i, n, &angle);
                // The fall transform uses the same build as the drawing, so the figure turns about
                // its own feet.
                xf = fallXf(b, angle);
                break;
            }
            default:
                break;
        }
        // attacking is true only for the attack strip, and only the hooded grunt's drawing uses
        // it.
        Pic pic = drawGrunt(g, q, xf, act == Act::Attack);
        if (act == Act::Hurt) pic = hurt(pic);
        // Only the final death frame gets the pool: the pool picture becomes the base and the
        // figure is drawn over it.
        if (act == Act::Die && i == n - 1) {
            Painter pool(64, 64);
            pool.ellipse({30, 61}, 16, 2.5f, kBlood, 0);
            Pic under = pool.resolve();
            under.draw(pic, 0, 0);
            pic = under;
        }
        frames.push_back(pic);
    }
    return strip(frames);
}

// --- Garmage: a hovering sorcerer in a tattered robe ----------------------------------------

struct Mage {
    // hover lifts the whole figure, sink lowers only the chest line and sway shifts the figure
    // sideways. raise lifts the staff arm from 0 to 1, orb sizes the staff's orb and flow drags
    // the hem sideways.
    float hover = 3, sway = 0, raise = 0, orb = 0.3f, flow = 0, sink = 0;
};

Pic drawGarmage(const Mage& m, const Xf& xf, bool hurtFlash) {
    Painter p(64, 64);
    p.xf = xf;
    Col robe = hex(0x5a2a7a), trim = hex(0xc8a040), bone = hex(0xd8d0b4), orb = hex(0x7aff6a);
    // The chest line is at 25 - hover + sink and the hem at 58 - hover, so hovering raises both
    // while sinking shortens the robe from the top.
    float cx = 32 + m.sway, chest = 25 - m.hover + m.sink, hem = 58 - m.hover;
    std::vector<V2> body = {{cx - 9, chest}, {cx + 9, chest}, {cx + 8, chest + 12}};
    // Nine hem points step 3.5 pixels leftward from cx + 14 + flow to cx - 14 + flow. Odd ones
    // rise 3.5 and every third drops 1, giving a ragged edge.
    for (int i = 0; i <= 8; ++i) {
        float x = cx + 14 + m.flow - i * 3.5f;
        body.push_back({x, hem - (i % 2 ? 3.5f : 0) + (i % 3 == 0 ? 1 : 0)});
    }
    body.push_back({cx - 8, chest + 12});
    p.polygon(body, robe, 0.8f, {cx, chest}, {cx, hem}, 12);
    p.rect(cx - 1.5f, chest + 2, 3, hem - chest - 4, trim);
    p.line({cx - 12 + m.flow * 0.5f, hem - 2}, {cx + 12 + m.flow * 0.5f, hem - 2}, 1.3f, trim);
    // The staff, held in the hand on the left of the picture, raised to cast.
    V2 shL{cx - 8, chest + 1}, shR{cx + 8, chest + 1};
    // The staff hand swings on a 12-pixel arm from 200 degrees at rest to 330 at raise 1.
    V2 handL = shL + polar(200 + 130 * m.raise, 12);
    V2 handR{cx + 10, chest + 12};
    // The staff is vertical; raising it lifts the top by up to 4 more pixels and the foot by up to
    // 6.
    V2 staffTop = handL + V2{0, -14 - 4 * m.raise}, staffEnd = handL + V2{0, 16 - 6 * m.raise};
    p.capsule(staffEnd, staffTop, 1.2f, 1.4f, hex(0x4a2a14));
    // The orb's radius grows from 2.8 by 2.6 per unit of orb, so orb 1.4 gives about 6.4. Rays
    // appear only above orb 0.6, reach 1.9 times the radius and turn with orb.
    float orbR = 2.8f + 2.6f * m.orb;
    if (m.orb > 0.6f)
        for (int i = 0; i < 8; ++i)
            p.line(staffTop, staffTop + polar(i * 45.0f + 20 * m.orb, orbR * 1.9f), 1.1f,
                   hex(0xc8ffb0));
    p.circle(staffTop, orbR, orb, 0.6f);
    p.circle(staffTop + V2{-0.8f, -0.8f}, orbR * 0.45f, hex(0xf4ffe8), 0);
    p.capsule(shL, handL, 3, 4.5f, robe);
    p.capsule(shR, handR, 3, 4.5f, robe);
    p.circle(handL, 2.2f, bone);
    p.circle(handR, 2.2f, bone);
    // Hood with a skull's face in its shadow.
    V2 head{cx, chest - 7};
    p.polygon({head + V2{-6, -3}, head + V2{3, -15}, head + V2{6, -2}}, robe, 0.6f);
    p.circle(head, 8, robe);
    p.ellipse(head + V2{0, 1.5f}, 5.5f, 6, hex(0x0c0610), 0);
    p.ellipse(head + V2{0, 1.5f}, 3.6f, 4.6f, bone, 0.7f);
    // hurtFlash turns the eyes white for the hurt frame.
    p.circle(head + V2{-1.5f, 0.5f}, 1.1f, hurtFlash ? hex(0xffffff) : hex(0x5aff4a), 0);
    p.circle(head + V2{1.5f, 0.5f}, 1.1f, hurtFlash ? hex(0xffffff) : hex(0x5aff4a), 0);
    p.line(head + V2{-1.5f, 4.5f}, head + V2{1.5f, 4.5f}, 0.9f, hex(0x2a2420));
    return finish(p);
}

// Stand and walk loop one phase over the n frames. Attack reads raise and orb from five-entry
// tables by frame index, so its strip has at most five frames. Hurt tilts the figure 10 degrees,
// and die is built separately below.
Pic garmageStrip(Act act, int n) {
    std::vector<Pic> frames;
    for (int i = 0; i < n; ++i) {
        float ph = 2 * kPi * i / n;
        Mage m;
        Xf xf;
        Pic pic;
        if (act == Act::Stand) {
            m.hover = 3 + std::sin(ph);
            m.orb = 0.3f + 0.15f * std::sin(ph);
            m.flow = std::sin(ph);
        } else if (act == Act::Walk) {
            m.hover = 3 + 1.5f * std::sin(ph);
            m.sway = 1.5f * std::sin(ph);
            m.flow = -3 * std::sin(ph);
        } else if (act == Act::Attack) {
            const float raise[5] = {0.2f, 0.5f, 0.9f, 1.0f, 0.6f};
            const float orb[5] = {0.4f, 0.7f, 1.1f, 1.4f, 0.8f};
            // For attack frame 3, raise 1 puts the staff hand at 330 degrees and orb 1.4 brings
            // out the rays.
            m.raise = raise[i];
            m.orb = orb[i];
        } else if (act == Act::Hurt) {
            m.sway = -2;
            m.hover = 4;
            m.flow = 3;
            xf = Xf::rotate({32, 40}, 10);
        }
        // Die takes t as i / (n - 1), so its strip has at least two frames.
        if (act == Act::Die) {
            // Thrown back, then the body turns to ash and smoke and the empty robe sinks
            // to the floor beside the fallen staff.
            float t = static_cast<float>(i) / (n - 1);
            // The figure sinks to the floor by t 0.5, and its orb is gone by t 0.3.
            m.hover = std::max(0.0f, 3 - 6 * t);
            m.flow = 3;
            m.orb = std::max(0.0f, 0.3f - t);
            // The squash and widening act about (32, 60) near the floor, so the robe flattens onto
            // it. At t 1 the robe is 1.4 times as wide and 0.25 as tall, the squash's lower limit.
            float squash = std::max(0.25f, 1 - 1.1f * t);
            xf = Xf::rotate({32, 40}, 12 * (1 - t))
                     .then(Xf::scaleAbout({32, 60}, 1 + 0.4f * t, squash));
            // The dissolve threshold rises to 0.35 with seed 7, so the holes grow frame by frame
            // in the same places.
            pic = dissolved(drawGarmage(m, xf, false), 0.35f * t, 7, false);
            // After halfway, the fallen staff lies along the floor as the base picture, with the
            // remains drawn over it.
            if (t > 0.5f) {
                Painter staff(64, 64);
                staff.capsule({12, 61}, {46, 60}, 1.2f, 1.4f, hex(0x4a2a14));
                staff.circle({47, 59.5f}, 2.8f, hex(0x3a6a34), 0.6f);
                Pic fallen = outlined(staff.resolve(), kInk);
                fallen.draw(pic, 0, 0);
                pic = fallen;
            }
            // Smoke shows only from the third frame to the third from last. The puffs rise 40
            // pixels per unit of t, grow and darken, and thin out as their dissolve threshold
            // climbs from 0.2 to 0.9.
            if (i >= 2 && i < n - 2) {
                Painter smoke(64, 64);
                for (int k = 0; k < 5; ++k) {
                    float rise = (t - 0.1f) * 40 + k * 5;
                    smoke.circle({20 + k * 6.0f + std::sin(k * 2.0f + t * 6) * 3, 50 - rise},
                                 2.5f + k % 2 + 2 * t, mix(hex(0x8a6aa0), hex(0x4a3a58), t), 0.5f);
                }
                pic.draw(dissolved(smoke.resolve(), 0.2f + 0.7f * t, 9, false), 0, 0);
            }
        } else {
            // For non-death frames, hurt gets white eyes here and the red tint next.
            pic = drawGarmage(m, xf, act == Act::Hurt);
        }
        if (act == Act::Hurt) pic = hurt(pic);
        frames.push_back(pic);
    }
    return strip(frames);
}

// --- Gargoyle: a winged stone demon ---------------------------------------------------------

Build gargoyleBuild() {
    // A squat build with shorter legs and trunk; neck -1 puts the head centre only 5 pixels from
    // the chest.
    Build b;
    b.legLen = 14;
    b.torsoLen = 14;
    b.neck = -1;
    b.headR = 6;
    b.hipHalf = 4.5f;
    b.shoulderHalf = 9;
    b.chestHalf = 10;
    b.waistHalf = 6.5f;
    b.thighR = 3.8f;
    b.shinR = 2.8f;
    b.armR = 3.2f;
    b.foreR = 2.8f;
    b.handR = 2.6f;
    return b;
}

void wing(Painter& p, V2 root, float s, float spread, Col skin, Col bone) {
    float a = s * (100 - 75 * spread);  // tip direction: drooping sideways to raised high
    // The wing's elbow is 13 pixels out, turned 25 degrees from the tip direction back toward
    // straight up; the tip is 27 out.
    V2 elbow = root + polar(a - s * 25, 13);
    V2 tip = root + polar(a, 27);
    // Two finger bones at 22 and 48 degrees past the tip and a low point at 150 degrees close the
    // membrane. With spread 0.35, the right wing's tip is at 100 - 26.25 = 73.75 degrees and the
    // fingers at 95.75 and 121.75.
    V2 f1 = root + polar(a + s * 22, 22), f2 = root + polar(a + s * 48, 17);
    V2 low = root + polar(s * 150, 8);
    // Notches halfway along each trailing edge, pushed out 2.5 and 2 pixels, scallop the membrane.
    p.polygon({root, elbow, tip, lerp(tip, f1, 0.5f) + polar(a + s * 90, 2.5f), f1,
               lerp(f1, f2, 0.5f) + polar(a + s * 110, 2), f2, low},
              skin, 0.3f);
    p.capsule(root, elbow, 2, 1.6f, bone);
    p.capsule(elbow, tip, 1.6f, 0.8f, bone);
    p.capsule(elbow, f1, 1.1f, 0.6f, bone);
    p.capsule(elbow, f2, 1.0f, 0.6f, bone);
}

// Paints the wings first, then legs with three claws per foot, then the trunk, horns and face, and
// finally arms with three finger claws each. The stone speckle is added by the caller.
Pic drawGargoyle(const Pose& q, const Xf& xf) {
    Build b = gargoyleBuild();
    Joints j = solve(b, q);
    Painter p(64, 64);
    p.xf = xf;
    Col stone = hex(0x82828a), dark = hex(0x55555e), horn = hex(0xcfc6ae);
    // Each wing root is set 3 pixels inward from its shoulder and 1 down, and s mirrors the left
    // wing.
    for (int k = 0; k < 2; ++k)
        wing(p, j.sh[k] + V2{k ? -3.0f : 3.0f, 1}, k ? 1 : -1, q.power, dark, stone);
    legs(p, b, j, stone, stone, stone, 3.2f);
    for (int k = 0; k < 2; ++k)
        for (float t : {-1.0f, 0.0f, 1.0f})
            p.capsule(j.foot[k] + V2{t * 2, -1}, j.foot[k] + V2{t * 3 + (k ? 1 : -1), 1}, 0.9f,
                      0.5f, horn, 0);
    torso(p, b, j, stone);
    p.line(j.body(-4, -b.torsoLen + 4), j.body(0, -b.torsoLen + 7), 1, scale(stone, 0.7f));
    p.line(j.body(4, -b.torsoLen + 4), j.body(0, -b.torsoLen + 7), 1, scale(stone, 0.7f));
    for (int k = 0; k < 2; ++k) {
        float s = k ? 1.0f : -1.0f;
        p.capsule(onHead(j, q, s * 3.5f, -3.5f), onHead(j, q, s * 8, -8), 1.8f, 1.2f, horn);
        p.capsule(onHead(j, q, s * 8, -8), onHead(j, q, s * 6.5f, -12.5f), 1.2f, 0.5f, horn);
    }
    p.circle(j.head, b.headR, stone);
    p.ellipse(onHead(j, q, 0, 3), 4, 2.8f, scale(stone, 0.85f), 0.7f);
    p.line(onHead(j, q, -4.2f, -1.8f), onHead(j, q, -0.8f, -0.5f), 1.4f, scale(stone, 0.5f));
    p.line(onHead(j, q, 4.2f, -1.8f), onHead(j, q, 0.8f, -0.5f), 1.4f, scale(stone, 0.5f));
    p.circle(onHead(j, q, -2.3f, 0.3f), 1.1f, hex(0xffd23a), 0);
    p.circle(onHead(j, q, 2.3f, 0.3f), 1.1f, hex(0xffd23a), 0);
    p.polygon({onHead(j, q, -2.5f, 3.8f), onHead(j, q, -1.5f, 3.8f), onHead(j, q, -2, 5.8f)}, horn);
    p.polygon({onHead(j, q, 2.5f, 3.8f), onHead(j, q, 1.5f, 3.8f), onHead(j, q, 2, 5.8f)}, horn);
    for (int k = 0; k < 2; ++k) {
        upperArm(p, b, j, k, stone, stone);
        V2 dir = j.hand[k] - j.elb[k];
        // The forearm's direction in degrees from straight up toward +x, so the claws fan 35
        // degrees either side of it.
        float ang = std::atan2(dir.x, -dir.y) * 180 / kPi;
        for (float t : {-35.0f, 0.0f, 35.0f})
            p.capsule(j.hand[k], j.hand[k] + polar(ang + t, 5.5f), 1.0f, 0.4f, horn, 0.3f);
        p.circle(j.hand[k], b.handR, stone);
    }
    return finish(p);
}

// Every gargoyle pose stands with its feet 2 pixels wider apart, and power carries the wing
// spread.
Pose gargoylePose(float wings, float armOut, float elbow, float lean, float crouch) {
    Pose q;
    q.power = wings;
    q.arm[0] = q.arm[1] = armOut;
    q.elbow[0] = q.elbow[1] = elbow;
    q.lean = lean;
    q.crouch = crouch;
    q.step[0] = q.step[1] = 2;
    return q;
}

Pic gargoyleStrip(Act act, int n) {
    std::vector<Pic> frames;
    for (int i = 0; i < n; ++i) {
        // Every frame starts from the resting pose: wings 0.35, arms 25 out, elbows 50, crouch 3.
        Pose q = gargoylePose(0.35f, 25, 50, 0, 3);
        Pic pic;
        if (act == Act::Stand) {
            // Frame 0 is the resting pose; the strip is also played once as the strike.
            const float wings[6] = {0.35f, 0.75f, 1.0f, 0.15f, 0.3f, 0.35f};
            // Six-entry tables indexed by frame, so the stand strip has at most six frames. Over
            // them the gargoyle rises, spreads its wings and raises its arms, then snaps down and
            // returns to rest.
            const float arm[6] = {25, 70, 125, 25, 30, 25};
            const float elbow[6] = {50, 60, 30, 95, 70, 50};
            const float crouch[6] = {3, 2, 1, 6, 5, 3};
            q = gargoylePose(wings[i], arm[i], elbow[i], 0, crouch[i]);
        } else if (act == Act::Walk) {
            float ph = 2 * kPi * i / n;
            // The wings beat with cosine, fully open at the first frame, while the body leans with
            // sine.
            q = gargoylePose(0.5f + 0.5f * std::cos(ph), 35, 40, 2 * std::sin(ph), 1);
            // bob of 5 plus or minus 2 raises the hips, and both feet lift 3, so both feet clear
            // the ground.
            q.bob = 5 + 2 * std::sin(ph);
            q.lift[0] = q.lift[1] = 3;
        } else if (act == Act::Hurt) {
            // Wings folded, arms flung 55 out, and a lean of 10 with the head turned a further 12.
            q = gargoylePose(0.1f, 55, 15, 10, 4);
            q.head = 12;
        }
        if (act == Act::Die) {
            // Shaken, then crumbling from the horns down into a heap of rubble.
            float t = static_cast<float>(i) / (n - 1);
            // The wings fold by t 0.3, the lean reaches 6 by t 1/3 and the crouch reaches 10 by t
            // 0.5.
            q = gargoylePose(std::max(0.0f, 0.3f - t), 45, 30, 6 * std::min(1.0f, t * 3),
                             4 + 6 * std::min(1.0f, t * 2));
            // The speckle seed is the same as in the living frames, so the stone grain holds
            // still.
            pic = speckled(drawGargoyle(q, Xf{}), 0.12f, 3);
            // crumble stays 0 until t 0.2 and reaches 1 at the last frame; the dissolve works from
            // the top, so the horns and head go first.
            float crumble = std::max(0.0f, (t - 0.2f) / 0.8f);
            pic = dissolved(pic, crumble * 1.05f, 11, true);
            Painter heap(64, 64);
            // Up to 16 stones are drawn. Each keeps its own hashes of k from frame to frame, so
            // the heap grows rather than reshuffles. The spread widens from half to the full 34
            // pixels, and the heap rises to 5.
            int stones = static_cast<int>(crumble * 16);
            for (int k = 0; k < stones; ++k) {
                float x = 32 + (hash01(k, 0, 21) - 0.5f) * 34 * (0.5f + crumble * 0.5f);
                float y = 61 - hash01(k, 1, 21) * 5 * crumble;
                heap.circle({x, y}, 1.5f + hash01(k, 2, 21) * 2.2f,
                            scale(hex(0x82828a), 0.7f + 0.5f * hash01(k, 3, 21)));
            }
            // Four falling chips show only mid-crumble, dropping 25 pixels as crumble goes from 0
            // to 1.
            for (int k = 0; k < 4 && crumble > 0 && crumble < 1; ++k)
                heap.circle({24 + k * 6.0f, 30 + crumble * 25 + k * 3}, 1.2f, hex(0x6a6a72));
            Pic rubble = outlined(heap.resolve(), kInk);
            // The rubble is the base, and the remains are drawn over it.
            rubble.draw(pic, 0, 0);
            pic = rubble;
        } else {
            pic = speckled(drawGargoyle(q, Xf{}), 0.12f, 3);
            if (act == Act::Hurt) pic = hurt(pic);
        }
        frames.push_back(pic);
    }
    return strip(frames);
}

// --- Aberrant: a tall, long-limbed horror, 64 x 128 -----------------------------------------

Build aberrantBuild() {
    // A 64 x 128 frame with the feet at row 126 and very long legs. The arms are 28 and 30 against
    // the default 9 and 9. neck -7 leaves the head centre only 0.5 pixels from the chest.
    Build b;
    b.ground = 126;
    b.legLen = 54;
    b.torsoLen = 36;
    b.neck = -7;
    b.headR = 7.5f;
    b.hipHalf = 5;
    b.footOut = 3;
    b.shoulderHalf = 13;
    b.chestHalf = 12;
    b.waistHalf = 6.5f;
    b.upperArm = 28;
    b.foreArm = 30;
    b.thighR = 4.5f;
    b.shinR = 3.2f;
    b.armR = 3.6f;
    b.foreR = 2.8f;
    b.handR = 3.4f;
    return b;
}

// Claws on the feet, then a trunk with a belly, five pairs of ribs and a spine line. Next come
// shoulder humps and a head with six eyes and a toothed maw, then clawed hands.
Pic drawAberrant(const Pose& q, const Xf& xf) {
    Build b = aberrantBuild();
    Joints j = solve(b, q);
    Painter p(64, 128);
    p.xf = xf;
    Col flesh = hex(0xc49a96), bruise = hex(0x7a3a44), claw = hex(0xe8e0c8);
    legs(p, b, j, flesh, flesh, scale(flesh, 0.8f), 3.5f);
    for (int k = 0; k < 2; ++k)
        for (float t : {-1.0f, 0.0f, 1.0f})
            p.capsule(j.foot[k] + V2{t * 2.5f, -1}, j.foot[k] + V2{t * 4.5f, 1.5f}, 0.9f, 0.4f,
                      claw, 0);
    torso(p, b, j, flesh);
    p.ellipse(j.body(0, -4), b.waistHalf + 1, 6, scale(flesh, 0.85f), 0.8f);
    for (int r = 0; r < 5; ++r) {
        // Each rib pair sits 4.2 pixels below the last and 0.8 narrower: the first is 30 above the
        // hip and 10 wide each side, the fifth 13.2 above and 6.8 wide.
        float y = -b.torsoLen + 6 + r * 4.2f, w = b.chestHalf - 2 - r * 0.8f;
        p.line(j.body(-1.2f, y), j.body(-w, y + 2.5f), 1.1f, bruise);
        p.line(j.body(1.2f, y), j.body(w, y + 2.5f), 1.1f, bruise);
    }
    p.line(j.body(0, -b.torsoLen + 3), j.body(0, -6), 1.2f, bruise);
    for (int k = 0; k < 2; ++k) p.circle(j.sh[k] + V2{0, -1}, 6, flesh);
    // The head hangs low between the shoulders: many eyes and an upright maw.
    p.ellipse(j.head, 6, 8, flesh);
    // e % 2 picks the side and e / 2 the row, giving three rows of two eyes at -4, -1.4 and 1.2
    // from the head centre.
    for (int e = 0; e < 6; ++e)
        p.circle(onHead(j, q, (e % 2 ? 2.4f : -2.4f), -4 + (e / 2) * 2.6f), 0.95f, hex(0xff2a1a),
                 0);
    p.ellipse(onHead(j, q, 0, 2.5f), 1.2f, 4, hex(0x2a0608), 0);
    // Three teeth down the maw's centre, 1.8 apart.
    for (int t = 0; t < 3; ++t) p.circle(onHead(j, q, 0, 0.5f + t * 1.8f), 0.5f, claw, 0);
    for (int k = 0; k < 2; ++k) {
        upperArm(p, b, j, k, flesh, flesh);
        V2 dir = j.hand[k] - j.elb[k];
        float ang = std::atan2(dir.x, -dir.y) * 180 / kPi;
        for (float t : {-28.0f, 0.0f, 28.0f})
            p.capsule(j.hand[k], j.hand[k] + polar(ang + t, 9), 1.1f, 0.3f, claw, 0.3f);
        p.circle(j.hand[k], b.handR, flesh);
    }
    return finish(p);
}

// Standing with arms nearly hanging, a crouch of 4 and feet 2 wider apart.
Pose aberrantStand() {
    Pose q;
    q.arm[0] = q.arm[1] = 12;
    q.elbow[0] = q.elbow[1] = 12;
    q.crouch = 4;
    q.step[0] = q.step[1] = 2;
    return q;
}

Pic aberrantStrip(Act act, int n) {
    std::vector<Pic> frames;
    for (int i = 0; i < n; ++i) {
        Pose q = aberrantStand();
        Xf xf;
        if (act == Act::Walk) {
            float ph = 2 * kPi * i / n, s = std::sin(ph);
            // Each foot lifts 8 at the height of its step, and the head turns 10 each way with the
            // lean.
            q.lift[0] = 8 * std::max(0.0f, s);
            q.lift[1] = 8 * std::max(0.0f, -s);
            q.sway = 3 * s;
            q.lean = -6 * s;
            q.head = 10 * s;
            q.arm[0] = 12 + 14 * s;
            q.arm[1] = 12 - 14 * s;
            q.elbow[0] = 12 + 25 * std::max(0.0f, -s);
            q.elbow[1] = 12 + 25 * std::max(0.0f, s);
            q.bob = 2 * std::fabs(s);
        } else if (act == Act::Hurt) {
            q = hurtPose();
            q.arm[0] = 38;
            q.arm[1] = 32;
            q.crouch = 6;
        } else if (act == Act::Die) {
            // Staggers, then collapses and runs into a pool of flesh.
            float t = static_cast<float>(i) / (n - 1);
            q = hurtPose();
            // The crouch reaches 18 by t 1/3. After t 0.25 the body melts about its feet at (32,
            // 126), widening toward 1.6 and flattening to 0.15 of its height.
            q.crouch = 4 + 14 * std::min(1.0f, t * 3);
            q.arm[0] = q.arm[1] = 30 + 20 * t;
            float melt = std::max(0.0f, (t - 0.25f) / 0.75f);
            xf = Xf::scaleAbout({32, 126}, 1 + 0.6f * melt, 1 - 0.85f * melt);
        }
        Pic pic = drawAberrant(q, xf);
        if (act == Act::Hurt) pic = hurt(pic);
        // Every death frame, not only the last, is tinted toward dark red by up to half. Each also
        // gets a pool under it, widening from 6 to 28.
        if (act == Act::Die) {
            float t = static_cast<float>(i) / (n - 1);
            pic = tinted(pic, hex(0x5a0a10), 0.5f * t);
            Painter pool(64, 128);
            pool.ellipse({32, 125}, 6 + 22 * t, 1.5f + 1.5f * t, hex(0x7a1018), 0);
            Pic under = pool.resolve();
            under.draw(pic, 0, 0);
            pic = under;
        }
        frames.push_back(pic);
    }
    return strip(frames);
}

// --- Death knight: the final boss -----------------------------------------------------------

Build knightBuild() {
    // Heavier limbs and arms of 10 and 10; drawKnight also scales the whole figure to 0.9.
    Build b;
    b.legLen = 20;
    b.torsoLen = 17;
    b.headR = 6.5f;
    b.shoulderHalf = 11;
    b.chestHalf = 11.5f;
    b.waistHalf = 8;
    b.thighR = 4.2f;
    b.shinR = 3.6f;
    b.armR = 3.8f;
    b.foreR = 3.4f;
    b.handR = 3.4f;
    b.upperArm = 10;
    b.foreArm = 10;
    return b;
}

void greatsword(Painter& p, V2 hand, float dir) {
    // The blade starts 3 past the hand and reaches 31. across is a unit vector at right angles to
    // it, used for the blade's width and the guard.
    V2 base = hand + polar(dir, 3), tip = hand + polar(dir, 31);
    V2 across = polar(dir + 90, 1);
    p.capsule(hand - polar(dir, 5), hand, 1.4f, 1.4f, hex(0x2a1a14), 0.5f);
    p.circle(hand - polar(dir, 6), 1.8f, hex(0xb08a3a), 0.6f);
    // Five points: 2.6 wide at the base, narrowing to 2.2 at 85 percent of the length and then to
    // the point.
    p.polygon({base + across * 2.6f, lerp(base, tip, 0.85f) + across * 2.2f, tip,
               lerp(base, tip, 0.85f) - across * 2.2f, base - across * 2.6f},
              hex(0xc4ccd6), 0.7f, base, tip, 2.6f);
    p.line(base, lerp(base, tip, 0.8f), 0.9f, hex(0x5a6270));
    // The crossguard reaches 5.5 to either side at the blade's base.
    p.capsule(base + across * 5.5f, base - across * 5.5f, 1.4f, 1.4f, hex(0x8a1a1a), 0.6f);
}

void chaosOrb(Painter& p, V2 c, float r) {
    // Seven rays, 51 degrees apart, each slant 20 degrees from r * 0.8 out to r * 1.9. Their start
    // angle turns with r, so the orb spins as it swells.
    for (int i = 0; i < 7; ++i)
        p.line(c + polar(i * 51.0f + r * 20, r * 0.8f),
               c + polar(i * 51.0f + 20 + r * 20, r * 1.9f), 1.1f, hex(0xff5a2a));
    p.circle(c, r, hex(0x8a0c0c), 0.6f);
    p.circle(c, r * 0.7f, hex(0x1a0404), 0);
    p.circle(c, r * 0.35f, hex(0xffd040), 0);
}

Pic drawKnight(const Pose& q, const Xf& xf) {
    Build b = knightBuild();
    Joints j = solve(b, q);
    Painter p(64, 64);
    // The knight is scaled to 0.9 about its feet before xf, so it stays on the ground and the fall
    // transform applies to the scaled figure.
    p.xf = Xf::scaleAbout({b.cx, b.ground}, 0.9f, 0.9f).then(xf);
    Col steel = hex(0x4a505c), plate = hex(0x5e6674), cape = hex(0x6a0e16), horn = hex(0xd8ccb0);
    // The cape's hem points are in frame coordinates and swing against the sway; only its top
    // corners follow the lean, through body.
    float sw = -q.sway;
    p.polygon({j.body(-b.shoulderHalf - 1, -b.torsoLen),
               j.body(b.shoulderHalf + 1, -b.torsoLen),
               {b.cx + b.shoulderHalf + 6 + sw, b.ground - 3},
               {b.cx + 6 + sw, b.ground - 1},
               {b.cx + sw, b.ground - 4},
               {b.cx - 6 + sw, b.ground - 1},
               {b.cx - b.shoulderHalf - 6 + sw, b.ground - 3}},
              cape, 0.4f, j.chest, {b.cx, b.ground}, 14);
    legs(p, b, j, steel, plate, hex(0x2a2e36), 5);
    for (int k = 0; k < 2; ++k) p.circle(j.knee[k], 2.6f, plate);
    torso(p, b, j, plate);
    // A steel skirt below the waist, flaring 2 pixels on each side.
    p.polygon({j.body(-b.waistHalf - 1, 0), j.body(b.waistHalf + 1, 0), j.body(b.waistHalf + 3, 7),
               j.body(-b.waistHalf - 3, 7)},
              steel, 0.6f, j.hip, j.hip + V2{0, 7}, 9);
    p.line(j.body(0, -b.torsoLen + 1), j.body(0, -2), 1.3f, hex(0x8a94a4));
    p.polygon(
        {j.body(-3, -b.torsoLen + 5), j.body(3, -b.torsoLen + 5), j.body(0, -b.torsoLen + 10)},
        hex(0xa01a1a), 0);
    for (int k = 0; k < 2; ++k) {
        float s = k ? 1.0f : -1.0f;
        // Each horn rises out from the helmet and curls up; onHead makes it turn with the head.
        p.capsule(onHead(j, q, s * 4.5f, -2.5f), onHead(j, q, s * 11, -7), 2.2f, 1.6f, horn);
        p.capsule(onHead(j, q, s * 11, -7), onHead(j, q, s * 10, -14), 1.6f, 0.5f, horn);
    }
    p.circle(j.head, b.headR, steel);
    p.polygon({onHead(j, q, -4.5f, -1.5f), onHead(j, q, 4.5f, -1.5f), onHead(j, q, 3.5f, 1.8f),
               onHead(j, q, -3.5f, 1.8f)},
              hex(0x0c0c10));
    p.line(onHead(j, q, -3.2f, 0), onHead(j, q, 3.2f, 0), 1.1f, hex(0xff2a10));
    p.line(onHead(j, q, 0, 2), onHead(j, q, 0, 5.5f), 1.0f, hex(0x2a2e36));
    for (int k = 0; k < 2; ++k) {
        upperArm(p, b, j, k, steel, plate);
        // The sword is painted with the right arm, so it is drawn before that hand.
        if (k == 1) greatsword(p, j.hand[1], q.weapon);
        p.circle(j.hand[k], b.handR, hex(0x2a2e36));
        float s = k ? 1.0f : -1.0f;
        // A pauldron spike points up and out from each shoulder.
        p.polygon({j.sh[k] + V2{-3, -4}, j.sh[k] + V2{s * 3, -10}, j.sh[k] + V2{3, -4}}, horn,
                  0.4f);
        p.circle(j.sh[k], 5.5f, plate);
    }
    // The orb is drawn only when power is positive, 3 pixels above the free hand (index 0), with
    // power as its radius.
    if (q.power > 0) chaosOrb(p, j.hand[0] + V2{0, -3}, q.power);
    return finish(p);
}

// Standing with the sword held low at 150 degrees in the right hand.
Pose knightStand() {
    Pose q;
    q.weapon = 150;
    q.arm[1] = 20;
    q.elbow[1] = 35;
    q.step[0] = q.step[1] = 2;
    return q;
}

// Every act starts from the standing pose. The melee and magic tables have nine and seven entries,
// indexed by frame.
Pic knightStrip(Act act, int n) {
    std::vector<Pic> frames;
    Build b = knightBuild();
    for (int i = 0; i < n; ++i) {
        Pose q = knightStand();
        Xf xf;
        if (act == Act::Walk) {
            // walkPose swings both arms, so the sword arm is reset to its standing values while
            // the weapon rocks 6 degrees.
            q = walkPose(i, n, 3, 20);
            q.weapon = 150 + 6 * std::sin(2 * kPi * i / n);
            q.arm[1] = 20;
            q.elbow[1] = 35;
        } else if (act == Act::Attack) {
            // Wind up over the head, hew down across the body, recover.
            const float arm[9] = {60, 120, 160, 150, 70, -10, -20, 10, 20};
            const float elbow[9] = {40, 30, 20, 10, 10, 30, 40, 40, 35};
            const float weapon[9] = {100, 50, 30, 45, 120, 210, 230, 190, 150};
            const float lean[9] = {-2, -5, -7, -3, 4, 9, 8, 4, 0};
            // Frames 0 to 3 lift the sword arm to 160 with the blade back to 30. Frames 4 to 6
            // bring it down to -20 with the blade past 200, the knight crouching 3. The last two
            // frames recover.
            q.arm[1] = arm[i];
            q.elbow[1] = elbow[i];
            q.weapon = weapon[i];
            q.lean = lean[i];
            q.crouch = i >= 4 && i <= 6 ? 3 : 0;
        } else if (act == Act::Magic) {
            // The free hand rises and a chaos orb swells in it, then flies.
            const float arm[7] = {20, 35, 50, 60, 65, 55, 30};
            const float elbow[7] = {60, 80, 100, 110, 115, 100, 60};
            const float orb[7] = {1.5f, 3, 4.5f, 6, 7, 3, 0};
            q.arm[0] = arm[i];
            q.elbow[0] = elbow[i];
            // The orb grows from 1.5 to 7 by frame 4, shrinks to 3 and is gone at frame 6.
            q.power = orb[i];
            q.lean = -3;
        } else if (act == Act::Hurt) {
            q = hurtPose();
        } else if (act == Act::Die) {
            // Drops to a knee on the sword, then topples.
            float t = static_cast<float>(i) / (n - 1);
            // By t 1/3 the knight crouches 8, lifts the right foot 6 and leans 6. The topple then
            // runs linearly from t 0.4 to 90 degrees at t 1; in a 7-frame strip, frame 4 (t 2/3)
            // is turned 40 degrees.
            q.crouch = 8 * std::min(1.0f, t * 3);
            q.lift[1] = 6 * std::min(1.0f, t * 3);
            q.weapon = 175;
            q.arm[1] = 30;
            q.lean = 6 * std::min(1.0f, t * 3);
            float angle = 90 * std::clamp((t - 0.4f) / 0.6f, 0.0f, 1.0f);
            xf = fallXf(b, angle);
        }
        Pic pic = drawKnight(q, xf);
        if (act == Act::Hurt) pic = hurt(pic);
        // As for the grunts, the pool goes only under the last death frame.
        if (act == Act::Die && i == n - 1) {
            Painter pool(64, 64);
            pool.ellipse({28, 61}, 18, 2.5f, kBlood, 0);
            Pic under = pool.resolve();
            under.draw(pic, 0, 0);
            pic = under;
        }
        frames.push_back(pic);
    }
    return strip(frames);
}

// One strip: its image identifier, its frame count, the function that draws it and the act passed
// to that function.
struct StripDef {
    const char* ident;
    int frames;
    Pic (*make)(Act, int);
    Act act;
};

// Adapters giving each grunt kind the Pic(Act, int) signature that StripDef holds.
Pic plain(Act a, int n) { return gruntStrip(Grunt::Plain, a, n); }
Pic hooded(Act a, int n) { return gruntStrip(Grunt::Hooded, a, n); }
Pic ninja(Act a, int n) { return gruntStrip(Grunt::Ninja, a, n); }

// Each frame count is passed as n to the drawing function. The garmage attack (5), gargoyle stand
// (6), knight melee (9) and knight magic (7) counts match the lengths of the tables their
// functions index by frame.
const StripDef kStrips[] = {
    {"ENM_GRUNT", 1, plain, Act::Stand},
    {"ENM_GRUNT_WALK", 19, plain, Act::Walk},
    {"ENM_GRUNT_ATTACK", 1, plain, Act::Attack},
    {"ENM_GRUNT_HURT", 1, plain, Act::Hurt},
    {"ENM_GRUNT_DIE", 4, plain, Act::Die},
    {"ENM_GRUNT2", 1, hooded, Act::Stand},
    {"ENM_GRUNT2_WALK", 19, hooded, Act::Walk},
    {"ENM_GRUNT2_ATTACK", 1, hooded, Act::Attack},
    {"ENM_GRUNT2_HURT", 1, hooded, Act::Hurt},
    {"ENM_GRUNT2_DIE", 4, hooded, Act::Die},
    {"ENM_GRUNT3", 1, ninja, Act::Stand},
    {"ENM_GRUNT3_WALK", 19, ninja, Act::Walk},
    {"ENM_GRUNT3_ATTACK", 1, ninja, Act::Attack},
    {"ENM_GRUNT3_HURT", 1, ninja, Act::Hurt},
    {"ENM_GRUNT3_DIE", 4, ninja, Act::Die},
    {"ENM_GARMAGE", 6, garmageStrip, Act::Stand},
    {"ENM_GARMAGE_WALK", 8, garmageStrip, Act::Walk},
    {"ENM_GARMAGE_ATTACK", 5, garmageStrip, Act::Attack},
    {"ENM_GARMAGE_HURT", 1, garmageStrip, Act::Hurt},
    {"ENM_GARMAGE_DIE", 13, garmageStrip, Act::Die},
    {"ENM_GARGOYLE", 6, gargoyleStrip, Act::Stand},
    {"ENM_GARGOYLE_WALK", 8, gargoyleStrip, Act::Walk},
    {"ENM_GARGOYLE_HURT", 1, gargoyleStrip, Act::Hurt},
    {"ENM_GARGOYLE_DIE", 13, gargoyleStrip, Act::Die},
    {"ENM_ABERRANT", 1, aberrantStrip, Act::Stand},
    {"ENM_ABERRANT_WALK", 28, aberrantStrip, Act::Walk},
    {"ENM_ABERRANT_HURT", 1, aberrantStrip, Act::Hurt},
    {"ENM_ABERRANT_DIE", 10, aberrantStrip, Act::Die},
    {"ENM_DEATHK", 1, knightStrip, Act::Stand},
    {"ENM_DEATHK_WALK", 8, knightStrip, Act::Walk},
    {"ENM_DEATHK_ATK_MELEE", 9, knightStrip, Act::Attack},
    {"ENM_DEATHK_ATK_MAGIC", 7, knightStrip, Act::Magic},
    {"ENM_DEATHK_HURT", 1, knightStrip, Act::Hurt},
    {"ENM_DEATHK_DIE", 7, knightStrip, Act::Die},
};

}  // namespace

// Looks the identifier up in kStrips in order and draws its strip; an unknown identifier gives a
// default-constructed Pic.
Pic creatureStrip(const std::string& ident) {
    for (const StripDef& d : kStrips)
        if (ident == d.ident) return d.make(d.act, d.frames);
    return Pic();
}

void addCreatureArt(std::vector<Art>& out) {
    for (const StripDef& d : kStrips) {
        // Copying the identifier into the lambda keeps it valid after the loop; the strip is drawn
        // only when make is called.
        std::string ident = d.ident;
        out.push_back({fileNameOf(ident), [ident] { return creatureStrip(ident); }});
    }
}
