// Times commands run interleaved: every round runs each command once, in a fresh random order,
// so that a machine whose speed drifts during the measurement slows all of them alike (hyperfine
// runs one command's runs in a block, and blocks run minutes apart). Prints each command's
// median wall time in milliseconds and its first and third quartiles, one command per line
// ("MEDIAN Q1 Q3"), in the order given.
//
// Usage: interleave ROUNDS PROGRAM ARGS... [";;" PROGRAM ARGS...]...
// Output and errors of the commands go to /dev/null.
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

enum { kMaxCommands = 64, kWarmupRounds = 10 };

static int CompareDoubles(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double Milliseconds(const struct timespec* from, const struct timespec* to) {
  return (double)(to->tv_sec - from->tv_sec) * 1e3 + (double)(to->tv_nsec - from->tv_nsec) / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s ROUNDS PROGRAM ARGS... [\";;\" PROGRAM ARGS...]...\n", argv[0]);
    return 2;
  }
  int rounds = atoi(argv[1]);
  char** commands[kMaxCommands];
  int count = 0;
  for (int i = 2; i < argc && count < kMaxCommands;) {
    commands[count++] = &argv[i];
    while (i < argc && strcmp(argv[i], ";;") != 0) ++i;
    if (i < argc) argv[i++] = NULL;
  }
  if (rounds < 1 || count == 0) return 2;

  double* times[kMaxCommands];
  for (int c = 0; c < count; ++c) times[c] = calloc((size_t)rounds, sizeof(double));
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

  int order[kMaxCommands];
  srand(1);
  for (int round = -kWarmupRounds; round < rounds; ++round) {
    for (int c = 0; c < count; ++c) order[c] = c;
    for (int c = count - 1; c > 0; --c) {
      int j = rand() % (c + 1), kept = order[c];
      order[c] = order[j];
      order[j] = kept;
    }
    for (int k = 0; k < count; ++k) {
      int c = order[k], status;
      pid_t pid;
      struct timespec start, end;
      clock_gettime(CLOCK_MONOTONIC, &start);
      if (posix_spawn(&pid, commands[c][0], &quiet, NULL, commands[c], environ) != 0) {
        perror(commands[c][0]);
        return 1;
      }
      waitpid(pid, &status, 0);
      clock_gettime(CLOCK_MONOTONIC, &end);
      if (round >= 0) times[c][round] = Milliseconds(&start, &end);
    }
  }
  for (int c = 0; c < count; ++c) {
    qsort(times[c], (size_t)rounds, sizeof(double), CompareDoubles);
    printf("%.3f %.3f %.3f\n", times[c][rounds / 2], times[c][rounds / 4],
           times[c][(3 * rounds) / 4]);
  }
  return 0;
}
