// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts an S3-compatible server on 127.0.0.1 for the upload tests: node serve.js <folder> <bucket>...
// It prints "port <n>" once it listens and stops when its standard input closes, so it never outlives
// the test that started it. Access key and secret are both "S3RVER"; signatures are checked.
'use strict'

const S3rver = require('@20minutes/s3rver')

const [directory, ...buckets] = process.argv.slice(2)
if (!directory || buckets.length === 0) {
  console.error('usage: node serve.js <folder> <bucket>...')
  process.exit(2)
}

const server = new S3rver({
  address: '127.0.0.1',
  port: 0,
  silent: true,
  directory,
  vhostBuckets: false,
  configureBuckets: buckets.map((name) => ({ name })),
})

server.run().then(
  (address) => {
    process.stdout.write(`port ${address.port}\n`)
    process.stdin.resume()
    process.stdin.on('end', () => process.exit(0))
    process.stdin.on('close', () => process.exit(0))
  },
  (error) => {
    console.error(error)
    process.exit(1)
  }
)
